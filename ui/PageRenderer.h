#pragma once
// Pictures of the pages of a PDF file, rendered with Qt's PDF module on a thread of its own
// so that the window never waits for a page.

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QThread>

#include <optional>

class QPdfDocument;

struct PageRequest {
    QString path;           // the PDF file
    quint64 document = 0;   // changes whenever the file's content changes
    int page = 0;           // 0-based
    QSize size;             // device pixels
    qreal pixelRatio = 1.0; // of the picture, for the screen it is shown on
};
Q_DECLARE_METATYPE(PageRequest)

// Renders page `page` of `document` at `size` pixels on white, as the printed page looks.
// A null image and a problem (Italian) when the file or the page cannot be rendered.
QImage RenderPageOnWhite(QPdfDocument& document, int page, QSize size, QString* problem);

// Lives on the rendering thread.
class PageRenderWorker : public QObject {
    Q_OBJECT
public:
    ~PageRenderWorker() override;
    void Render(const PageRequest& request);

signals:
    void Rendered(const PageRequest& request, const QImage& image, const QString& problem);

private:
    QPdfDocument* document_ = nullptr; // made on the rendering thread
    QString loadedPath_;
    quint64 loadedDocument_ = 0;
};

class PageRenderer : public QObject {
    Q_OBJECT
public:
    explicit PageRenderer(QObject* parent = nullptr);
    ~PageRenderer() override;

    // Asks for a picture. One request is rendered at a time; a request made meanwhile
    // replaces the one still waiting, so that only the latest picture is made.
    void Request(const PageRequest& request);
    bool Busy() const { return busy_; }

signals:
    void Rendered(const PageRequest& request, const QImage& image, const QString& problem);

private:
    void Send(const PageRequest& request);
    void Finished(const PageRequest& request, const QImage& image, const QString& problem);

    QThread thread_;
    PageRenderWorker* worker_ = nullptr; // owned by the thread's event loop, deleted at its end
    bool busy_ = false;
    std::optional<PageRequest> waiting_;
};
