/*
 * Renders PDF pages to images away from the GUI thread. PageRenderer owns a QThread and a
 * PageRenderWorker moved onto it. Request hands at most one request at a time to the worker
 * through a queued call, and keeps only the latest later request in waiting_. The worker keeps one
 * QPdfDocument loaded and reloads it only when the path or the document id changes. Its Rendered
 * signal is queued back to Finished, which either sends the waiting request, dropping the stale
 * image, or passes the result on.
 */
#include "PageRenderer.h"

#include <QPainter>
#include <QPdfDocument>

QImage RenderPageOnWhite(QPdfDocument& document, int page, QSize size, QString* problem) {
    // Pages are 0-based, but the message counts from 1: page 4 is reported as "La pagina 5".
    if (page < 0 || page >= document.pageCount()) {
        *problem = QStringLiteral("La pagina %1 non esiste nel calendario.").arg(page + 1);
        return {};
    }
    if (size.isEmpty()) {
        *problem = QStringLiteral("Lo spazio per la pagina è troppo piccolo.");
        return {};
    }
    const QImage rendered = document.render(page, size);
    if (rendered.isNull()) {
        *problem = QStringLiteral("Memoria insufficiente per disegnare la pagina.");
        return {};
    }
    // The renderer leaves the paper transparent; the printed sheet is white.
    QImage sheet(size, QImage::Format_RGB32);
    if (sheet.isNull()) {
        *problem = QStringLiteral("Memoria insufficiente per disegnare la pagina.");
        return {};
    }
    // RGB32 has no alpha, and drawing the transparent render over the white fill gives white
    // paper.
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.drawImage(0, 0, rendered);
    painter.end();
    return sheet;
}

PageRenderWorker::~PageRenderWorker() {
    // document_ was made on the rendering thread and is deleted here, which runs through
    // deleteLater when that thread finishes.
    delete document_;
}

void PageRenderWorker::Render(const PageRequest& request) {
    if (!document_) {
        document_ = new QPdfDocument();
    }
    // The id is compared as well as the path, so the same file rewritten under a new id is loaded
    // again.
    if (request.document != loadedDocument_ || request.path != loadedPath_) {
        document_->close();
        // The id is cleared before loading, so after a failed load no request matches and the next
        // one tries again.
        loadedDocument_ = 0;
        const QPdfDocument::Error error = document_->load(request.path);
        if (error != QPdfDocument::Error::None) {
            emit Rendered(request, {},
                          QStringLiteral("Impossibile leggere il calendario %1 per l'anteprima.")
                              .arg(request.path));
            return;
        }
        loadedPath_ = request.path;
        loadedDocument_ = request.document;
    }
    QString problem;
    QImage image = RenderPageOnWhite(*document_, request.page, request.size, &problem);
    // The size is in device pixels, so an 800x600 image at ratio 2.0 shows as 400x300 logical
    // pixels. A null image is still sent, together with its problem.
    image.setDevicePixelRatio(request.pixelRatio);
    emit Rendered(request, image, problem);
}

PageRenderer::PageRenderer(QObject* parent) : QObject(parent) {
    qRegisterMetaType<PageRequest>();
    worker_ = new PageRenderWorker();
    worker_->moveToThread(&thread_);
    // The worker is deleted on its own thread once the thread's event loop ends.
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    // Queued, so Finished and the outgoing signal run on this object's thread, not on the
    // renderer's.
    connect(worker_, &PageRenderWorker::Rendered, this, &PageRenderer::Finished,
            Qt::QueuedConnection);
    thread_.setObjectName(QStringLiteral("PageRenderer"));
    thread_.start();
}

PageRenderer::~PageRenderer() {
    thread_.quit();
    // Waiting keeps this object from being destroyed while the worker may still be rendering.
    thread_.wait();
}

void PageRenderer::Request(const PageRequest& request) {
    if (busy_) {
        // Each new request overwrites the one already waiting, so intermediate requests are never
        // rendered.
        waiting_ = request;
        return;
    }
    Send(request);
}

void PageRenderer::Send(const PageRequest& request) {
    busy_ = true;
    QMetaObject::invokeMethod(
        worker_, [worker = worker_, request] { worker->Render(request); }, Qt::QueuedConnection);
}

void PageRenderer::Finished(const PageRequest& request, const QImage& image,
                            const QString& problem) {
    // busy_ is cleared first because Send sets it again when a request is waiting.
    busy_ = false;
    if (waiting_) {
        const PageRequest next = *waiting_;
        waiting_.reset();
        Send(next);
        return; // this picture is already out of date
    }
    emit Rendered(request, image, problem);
}
