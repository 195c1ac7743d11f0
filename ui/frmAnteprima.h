#pragma once
// frmAnteprima: the preview window. It shows one month page of the calendar exactly as it
// prints, rendered from the PDF file that the calendar job writes, and follows the main
// window's year and options. "Stampa…" prints the whole calendar or a range of months.

#include "PreviewCalendar.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class PageRenderer;
class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QScrollArea;
class QThread;
class QTimer;
class QToolButton;
struct PageRequest;

PreviewServices DefaultPreviewServices(std::function<std::optional<CalendarRequest>()> request);

class frmAnteprima : public QWidget {
    Q_OBJECT
public:
    enum class Zoom { Window = 0, PageWidth = 1 };

    frmAnteprima(PreviewServices services, QWidget* owner = nullptr);
    ~frmAnteprima() override;

    // The main window's year or options changed: the preview makes its calendar anew.
    void InputsChanged();

    int Month() const { return month_; } // 1 .. 12
    void SetMonth(int month);
    Zoom ZoomMode() const { return zoom_; }
    void SetZoom(Zoom zoom);

    const QImage& Picture() const { return picture_; } // the page on screen, device pixels
    QString Problem() const;                           // what the status line says
    QString DocumentPath() const { return documentPath_; }
    bool Printing() const { return printThread_ != nullptr; }

    // "Stampa…": the print dialog, then the chosen months on a thread of their own.
    void cmdStampa_Click();
    // Prints months `first` .. `last` on `printer` without a dialog.
    void PrintMonths(std::unique_ptr<QPrinter> printer, int first, int last);

signals:
    void PictureShown();
    void PrintFinished(int pages, const QString& problem);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void RestoreSettings();
    void SaveSettings() const;
    void PlaceBesideOwner();
    void MakeCalendar();
    void ScheduleRender();
    void RenderNow();
    void Shown(const PageRequest& request, const QImage& image, const QString& problem);
    void SetProblem(const QString& text);
    QSize PictureSize() const; // logical pixels

    PreviewServices services_;
    std::unique_ptr<PageRenderer> renderer_;
    int month_ = 1;
    Zoom zoom_ = Zoom::Window;
    QString documentPath_; // the preview's own calendar file, "" before the first
    quint64 document_ = 0; // the version of that file's content
    bool calendarOutOfDate_ = true;
    QImage picture_;
    QTimer* renderTimer_ = nullptr;
    QTimer* calendarTimer_ = nullptr;

    std::unique_ptr<QPrinter> printer_; // the printer of the running print job
    QThread* printThread_ = nullptr;

    QToolButton* cmdMesePrecedente = nullptr;
    QComboBox* cboMese = nullptr;
    QToolButton* cmdMeseSuccessivo = nullptr;
    QComboBox* cboZoom = nullptr;
    QPushButton* cmdStampa = nullptr;
    QScrollArea* scrPagina = nullptr;
    QLabel* imgPagina = nullptr;
    QLabel* lblStato = nullptr;
};
