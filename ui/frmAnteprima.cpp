/*
 * Shows one month of the calendar as a picture of a PDF page, and prints chosen months.
 * InputsChanged marks the calendar out of date and, while the window is visible, schedules
 * MakeCalendar. MakeCalendar writes the calendar into the temporary folder through services_ and
 * asks the PageRenderer for the current month's page; the answer comes back to Shown. Month, zoom
 * and size changes only schedule a new picture of the same file. While the window is hidden
 * nothing is drawn, and showEvent catches up. Printing writes its own file and prints the chosen
 * pages on a separate thread.
 */
#include "frmAnteprima.h"

#include "CalendarPrinter.h"
#include "Generic.h"
#include "MessageHook.h"
#include "MonthNames.h"
#include "PageRenderer.h"
#include "PrintService.h"
#include "ProgramSettings.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

// The calendar's A4 page in points.
constexpr double kPageWidth = 595.2;
// The page's height over its width, about 1.4147, sets the proportions of every picture below.
constexpr double kPageHeight = 842.0;

// The longest side of a preview picture in device pixels: an enormous window gets a page of
// at most about 80 MB, shown at that size.
constexpr int kMaxPicturePixels = 6000;

// Keys under which the window's size, the month (1 to 12) and the zoom (the Zoom value as an int)
// are kept between runs. RestoreSettings reads them back, and they are written on each hide.
constexpr char kSizeKey[] = "Anteprima/Dimensione";
constexpr char kMonthKey[] = "Anteprima/Mese";
constexpr char kZoomKey[] = "Anteprima/Zoom";

// month runs from 1 to 12, as std::chrono::month counts; an empty name is returned unchanged.
QString MonthCaption(int month) {
    QString name = QString::fromStdString(MonthName(std::chrono::month(month)));
    if (!name.isEmpty()) {
        name[0] = name[0].toUpper();
    }
    return name;
}

QToolButton* ArrowButton(QWidget* parent, const char* name, Qt::ArrowType arrow,
                         const QString& text) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setArrowType(arrow);
    button->setToolTip(text);
    button->setAccessibleName(text);
    button->setFocusPolicy(Qt::StrongFocus);
    // Auto-repeat lets a held arrow step through the months.
    button->setAutoRepeat(true);
    return button;
}

// Why the temporary folder cannot be used, as TempFolderPath words it.
std::string FolderProblem(const std::string& problem) {
    // An empty problem gets a general sentence, so the text after "Anteprima non disponibile." or
    // "Impossibile stampare." is never empty.
    return problem.empty() ? "La cartella temporanea del programma non è utilizzabile." : problem;
}

} // namespace

// The request callback is called again for each calendar file written, so it must return the
// current inputs each time.
PreviewServices DefaultPreviewServices(std::function<std::optional<CalendarRequest>()> request) {
    PreviewServices services;
    services.request = std::move(request);
    services.tempFolder = [](std::string* problem) { return TempFolderPath(problem); };
    services.printerListProblem = [] { return NoPrinterProblem(); };
    return services;
}

// The window starts at 560 by 820. RestoreSettings then applies the saved size, and
// PlaceBesideOwner runs last so that it places the window at its final size.
frmAnteprima::frmAnteprima(PreviewServices services, QWidget* owner)
    : QWidget(owner, Qt::Window), services_(std::move(services)),
      renderer_(std::make_unique<PageRenderer>()) {
    setObjectName(QStringLiteral("frmAnteprima"));
    setWindowTitle(QStringLiteral("Anteprima - Almarion"));
    setWindowIcon(QIcon(QStringLiteral(":/images/almarion.png")));
    BuildControls();

    renderTimer_ = new QTimer(this);
    renderTimer_->setSingleShot(true);
    // Both timers are single-shot and started with 0 ms, so repeated starts within one pass of the
    // event loop give a single calendar or a single render.
    connect(renderTimer_, &QTimer::timeout, this, &frmAnteprima::RenderNow);
    calendarTimer_ = new QTimer(this);
    calendarTimer_->setSingleShot(true);
    connect(calendarTimer_, &QTimer::timeout, this, &frmAnteprima::MakeCalendar);
    connect(renderer_.get(), &PageRenderer::Rendered, this, &frmAnteprima::Shown);

    resize(560, 820);
    RestoreSettings();
    PlaceBesideOwner();
}

void frmAnteprima::PlaceBesideOwner() {
    const QWidget* owner = parentWidget();
    const QScreen* screen = owner ? owner->screen() : nullptr;
    if (!owner || !screen) {
        return;
    }
    // Left of the main window when there is room, else right of it; when neither side has
    // room for the whole width, narrower in the wider free side, so that it covers no control.
    const QRect area = screen->availableGeometry();
    const QRect main = owner->frameGeometry();
    const int gap = 8;
    const int freeLeft = main.left() - area.left() - gap;
    const int freeRight = area.right() - main.right() - gap;
    const int minimumWidth = 320;
    // The window shrinks only when the wider free side has at least 320 pixels; otherwise its
    // width is kept and it may overlap the owner.
    if (width() > std::max(freeLeft, freeRight) && std::max(freeLeft, freeRight) >= minimumWidth) {
        resize(std::max(freeLeft, freeRight), height());
    }
    int left = main.left() - gap - width();
    // Example: on a screen from x 0 to 1919, with the owner from 200 to 1000, freeLeft is 192 and
    // freeRight is 911, so a 560-wide window goes to the right, at x 1008.
    if (width() > freeLeft) {
        left = std::min(main.right() + gap, area.right() - width());
    }
    const int top =
        std::clamp(main.top(), area.top(), std::max(area.top(), area.bottom() - height()));
    move(std::max(left, area.left()), top);
}

frmAnteprima::~frmAnteprima() {
    if (printThread_) {
        printThread_->wait(); // the job holds the printer; it ends on its own
        delete printThread_;
    }
}

void frmAnteprima::BuildControls() {
    cmdMesePrecedente = ArrowButton(this, "cmdMesePrecedente", Qt::LeftArrow,
                                    QStringLiteral("Mese precedente (PagSu)"));
    cmdMeseSuccessivo = ArrowButton(this, "cmdMeseSuccessivo", Qt::RightArrow,
                                    QStringLiteral("Mese successivo (PagGiù)"));
    cboMese = new QComboBox(this);
    cboMese->setObjectName(QStringLiteral("cboMese"));
    cboMese->setAccessibleName(QStringLiteral("Mese mostrato"));
    cboMese->setToolTip(QStringLiteral("Il mese mostrato (Inizio: gennaio, Fine: dicembre)"));
    for (int month = 1; month <= 12; ++month) {
        cboMese->addItem(MonthCaption(month));
    }
    cboZoom = new QComboBox(this);
    cboZoom->setObjectName(QStringLiteral("cboZoom"));
    cboZoom->setAccessibleName(QStringLiteral("Ingrandimento"));
    cboZoom->setToolTip(QStringLiteral("Come la pagina riempie la finestra"));
    cboZoom->addItem(QStringLiteral("Pagina intera"));
    cboZoom->addItem(QStringLiteral("Larghezza pagina"));
    cmdStampa = new QPushButton(QStringLiteral("&Stampa…"), this);
    cmdStampa->setObjectName(QStringLiteral("cmdStampa"));
    cmdStampa->setAccessibleName(QStringLiteral("Stampa"));
    cmdStampa->setToolTip(QStringLiteral("Stampa il calendario o alcuni mesi (Ctrl+P)"));

    imgPagina = new QLabel(this);
    imgPagina->setObjectName(QStringLiteral("imgPagina"));
    imgPagina->setAccessibleName(QStringLiteral("Pagina del mese"));
    imgPagina->setAlignment(Qt::AlignCenter);
    scrPagina = new QScrollArea(this);
    scrPagina->setObjectName(QStringLiteral("scrPagina"));
    scrPagina->setAccessibleName(QStringLiteral("Anteprima della pagina"));
    scrPagina->setAlignment(Qt::AlignCenter);
    scrPagina->setBackgroundRole(QPalette::Dark);
    scrPagina->setWidget(imgPagina);
    scrPagina->viewport()->installEventFilter(this);
    lblStato = new QLabel(this);
    lblStato->setObjectName(QStringLiteral("lblStato"));
    lblStato->setAccessibleName(QStringLiteral("Stato dell'anteprima"));
    lblStato->setWordWrap(true);

    auto* bar = new QHBoxLayout;
    bar->addWidget(cmdMesePrecedente);
    bar->addWidget(cboMese, 1);
    bar->addWidget(cmdMeseSuccessivo);
    bar->addSpacing(12);
    bar->addWidget(cboZoom, 1);
    bar->addSpacing(12);
    bar->addWidget(cmdStampa);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(scrPagina, 1);
    layout->addWidget(lblStato);

    setTabOrder(cmdMesePrecedente, cboMese);
    setTabOrder(cboMese, cmdMeseSuccessivo);
    setTabOrder(cmdMeseSuccessivo, cboZoom);
    setTabOrder(cboZoom, cmdStampa);
    setTabOrder(cmdStampa, scrPagina);

    // The arrows, PageUp, PageDown, Home, End and the list all go through SetMonth, which clamps
    // the month to 1..12.
    connect(cmdMesePrecedente, &QToolButton::clicked, this, [this] { SetMonth(month_ - 1); });
    connect(cmdMeseSuccessivo, &QToolButton::clicked, this, [this] { SetMonth(month_ + 1); });
    connect(cboMese, &QComboBox::currentIndexChanged, this,
            [this](int index) { SetMonth(index + 1); });
    connect(cboZoom, &QComboBox::currentIndexChanged, this,
            [this](int index) { SetZoom(index == 1 ? Zoom::PageWidth : Zoom::Window); });
    connect(cmdStampa, &QPushButton::clicked, this, &frmAnteprima::cmdStampa_Click);

    const auto shortcut = [this](QKeySequence keys, auto action) {
        auto* sc = new QShortcut(keys, this);
        connect(sc, &QShortcut::activated, this, action);
    };
    // Shortcuts parented to the window, so they act while focus is anywhere in this window.
    shortcut(QKeySequence(Qt::Key_PageUp), [this] { SetMonth(month_ - 1); });
    shortcut(QKeySequence(Qt::Key_PageDown), [this] { SetMonth(month_ + 1); });
    shortcut(QKeySequence(Qt::Key_Home), [this] { SetMonth(1); });
    shortcut(QKeySequence(Qt::Key_End), [this] { SetMonth(12); });
    shortcut(QKeySequence::Print, [this] { cmdStampa_Click(); });
    shortcut(QKeySequence(Qt::Key_Escape), [this] { close(); });
}

void frmAnteprima::RestoreSettings() {
    const auto settings = OpenProgramSettings();
    if (!settings) {
        return;
    }
    const QSize size = settings->value(QString::fromLatin1(kSizeKey)).toSize();
    if (size.isValid()) {
        QSize limit(4096, 4096);
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            limit = screen->availableGeometry().size();
        }
        // Never bigger than the primary screen's free area (4096 square when there is no screen),
        // and never smaller than 240 by 240.
        resize(size.boundedTo(limit).expandedTo(QSize(240, 240)));
    }
    bool ok = false;
    const int month = settings->value(QString::fromLatin1(kMonthKey)).toInt(&ok);
    if (ok) {
        // While the window is hidden, SetMonth only records the month; the picture waits for
        // showEvent.
        SetMonth(std::clamp(month, 1, 12));
    }
    const int zoom = settings->value(QString::fromLatin1(kZoomKey)).toInt(&ok);
    if (ok) {
        SetZoom(zoom == 1 ? Zoom::PageWidth : Zoom::Window);
    }
}

void frmAnteprima::SaveSettings() const {
    const auto settings = OpenProgramSettings();
    if (!settings) {
        return;
    }
    settings->setValue(QString::fromLatin1(kSizeKey), size());
    settings->setValue(QString::fromLatin1(kMonthKey), month_);
    settings->setValue(QString::fromLatin1(kZoomKey), static_cast<int>(zoom_));
}

void frmAnteprima::InputsChanged() {
    calendarOutOfDate_ = true;
    if (isVisible()) {
        calendarTimer_->start(0); // one new calendar for a burst of changes
    }
}

void frmAnteprima::SetMonth(int month) {
    month = std::clamp(month, 1, 12);
    if (cboMese->currentIndex() != month - 1) {
        cboMese->setCurrentIndex(month - 1); // comes back here through the list's signal
        return;
    }
    // The arrows are disabled at the ends: January has no previous month and December no next one.
    cmdMesePrecedente->setEnabled(month > 1);
    cmdMeseSuccessivo->setEnabled(month < 12);
    if (month != month_) {
        month_ = month;
        ScheduleRender();
    }
}

void frmAnteprima::SetZoom(Zoom zoom) {
    // The same round trip through the list's signal as in SetMonth, comparing the list's index
    // with the Zoom value.
    if (cboZoom->currentIndex() != static_cast<int>(zoom)) {
        cboZoom->setCurrentIndex(static_cast<int>(zoom));
        return;
    }
    zoom_ = zoom;
    // With page width the vertical bar is always present, so the viewport's width, and the picture
    // size computed from it, does not change as the bar would come and go.
    scrPagina->setVerticalScrollBarPolicy(zoom == Zoom::PageWidth ? Qt::ScrollBarAlwaysOn
                                                                  : Qt::ScrollBarAlwaysOff);
    scrPagina->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScheduleRender();
}

QString frmAnteprima::Problem() const {
    return lblStato->text();
}

void frmAnteprima::SetProblem(const QString& text) {
    lblStato->setText(text);
}

void frmAnteprima::MakeCalendar() {
    std::string problem;
    const std::string folder = services_.tempFolder(&problem);
    if (folder.empty()) {
        // Never the working folder: the preview writes only where the program keeps its files.
        SetProblem(QString::fromStdString("Anteprima non disponibile. " + FolderProblem(problem)));
        return;
    }
    const std::string path = folder + kPreviewFileName;
    // services_.request() is called anew for each calendar, so the file reflects the inputs at the
    // moment the timer fires.
    const CalendarJobResult result = services_.writeCalendar(services_.request(), path);
    // Cleared even when the writing fails, so showing the window again only renders the last good
    // file, and no new calendar is written until the inputs change again.
    calendarOutOfDate_ = false;
    if (!result.written) {
        SetProblem(QString::fromStdString(result.error));
        return;
    }
    documentPath_ = QString::fromStdString(path);
    // The path is the same for every calendar, so this count, sent in each PageRequest, is what
    // tells a new document from the one before.
    ++document_;
    SetProblem(QString());
    RenderNow();
}

void frmAnteprima::ScheduleRender() {
    if (isVisible()) {
        renderTimer_->start(0);
    }
}

QSize frmAnteprima::PictureSize() const {
    const QSize room = scrPagina->viewport()->size();
    double width = room.width();
    if (zoom_ == Zoom::Window) {
        width = std::min(width, room.height() * kPageWidth / kPageHeight);
    }
    // Example: for a 500 by 700 viewport, the whole page allows min(500, 700 × 595.2 / 842 ≈
    // 494.8); less 8, that gives 486 by 688. Page width gives 492 by 696.
    width = std::max(width - 8.0, 16.0); // a small margin shows the sheet's edge
    return QSize(static_cast<int>(width), static_cast<int>(width * kPageHeight / kPageWidth));
}

void frmAnteprima::RenderNow() {
    if (documentPath_.isEmpty()) {
        return;
    }
    // The picture is asked for in device pixels along with the ratio, so it stays sharp on
    // high-density screens.
    const qreal ratio = devicePixelRatioF();
    QSize pixels = PictureSize() * ratio;
    // Caps the height at 6000 device pixels, with a width of 6000 × 595.2 / 842 ≈ 4241, whatever
    // the window's size.
    if (pixels.height() > kMaxPicturePixels) {
        pixels = QSize(static_cast<int>(kMaxPicturePixels * kPageWidth / kPageHeight),
                       kMaxPicturePixels);
    }
    PageRequest request;
    request.path = documentPath_;
    request.document = document_;
    // Page 0 is January: the calendar has one page per month.
    request.page = month_ - 1;
    request.size = pixels;
    request.pixelRatio = ratio;
    renderer_->Request(request);
}

void frmAnteprima::Shown(const PageRequest& request, const QImage& image, const QString& problem) {
    // A failed render leaves the last picture on show and reports the problem in the status line.
    if (!problem.isEmpty()) {
        SetProblem(problem);
        return;
    }
    picture_ = image;
    imgPagina->setPixmap(QPixmap::fromImage(image));
    // Sized in logical pixels, the image's size divided by its ratio, so a high-density picture
    // covers the intended area.
    imgPagina->resize(image.size() / image.devicePixelRatio());
    imgPagina->setAccessibleDescription(QStringLiteral("%1, pagina %2 di 12")
                                            .arg(MonthCaption(request.page + 1))
                                            .arg(request.page + 1));
    emit PictureShown();
}

void frmAnteprima::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Changes made while the window was hidden only set calendarOutOfDate_, so the first show
    // after them writes the calendar. Otherwise the existing file is rendered again at the current
    // size.
    if (calendarOutOfDate_) {
        calendarTimer_->start(0);
    } else {
        ScheduleRender();
    }
}

void frmAnteprima::hideEvent(QHideEvent* event) {
    // Saved before hiding, so closing the window with Esc also keeps its size, month and zoom.
    SaveSettings();
    QWidget::hideEvent(event);
}

void frmAnteprima::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ScheduleRender();
}

bool frmAnteprima::eventFilter(QObject* watched, QEvent* event) {
    // The viewport can change size without the window doing so, for example when a scroll bar
    // policy changes, so its resizes also trigger a new picture.
    if (watched == scrPagina->viewport() && event->type() == QEvent::Resize) {
        ScheduleRender();
    }
    return QWidget::eventFilter(watched, event);
}

void frmAnteprima::cmdStampa_Click() {
    if (Printing()) {
        ShowMessage("È già in corso una stampa: attendere che finisca.", MessageIcon::Information);
        return;
    }
    // Asked of the print service within its time limit before the dialog, which asks again
    // through Qt without one.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::string noPrinter = services_.printerListProblem();
    QApplication::restoreOverrideCursor();
    if (!noPrinter.empty()) {
        ShowMessage("Nessuna stampante disponibile: " + noPrinter + ".", MessageIcon::Error);
        return;
    }
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    PrepareCalendarPrinter(*printer);
    QPrintDialog dialog(printer.get(), this);
    dialog.setWindowTitle(QStringLiteral("Stampa del calendario"));
    // Pages 1 to 12 are the months; the dialog offers a page range and printing to a file.
    dialog.setMinMax(1, 12);
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintToFile);
    if (dialog.exec() != QDialog::Accepted) {
        SetProblem(QStringLiteral("Stampa annullata."));
        return;
    }
    int first = 1;
    int last = 12;
    if (printer->printRange() == QPrinter::PageRange) {
        first = printer->fromPage();
        last = printer->toPage();
    } else if (printer->printRange() == QPrinter::CurrentPage) {
        // The current page is the month being previewed.
        first = last = month_;
    }
    PrintMonths(std::move(printer), first, last);
}

void frmAnteprima::PrintMonths(std::unique_ptr<QPrinter> printer, int first, int last) {
    if (Printing()) {
        ShowMessage("È già in corso una stampa: attendere che finisca.", MessageIcon::Information);
        return;
    }
    std::string folderProblem;
    const std::string folder = services_.tempFolder(&folderProblem);
    if (folder.empty()) {
        const std::string text = "Impossibile stampare. " + FolderProblem(folderProblem);
        ShowMessage(text, MessageIcon::Error);
        // When the folder or the file fails, PrintFinished is emitted with 0 pages and the error
        // text.
        emit PrintFinished(0, QString::fromStdString(text));
        return;
    }
    // The print writes a fresh file at kPrintFileName from the current inputs, so it does not
    // depend on the preview being up to date.
    const std::string path = folder + kPrintFileName;
    const CalendarJobResult made = services_.writeCalendar(services_.request(), path);
    if (!made.written) {
        ShowMessage("Impossibile stampare: " + made.error, MessageIcon::Error);
        emit PrintFinished(0, QString::fromStdString(made.error));
        return;
    }

    // printer_ owns the printer until the thread ends, and the thread gets only the raw pointer.
    // outcome is shared between the thread, which fills it, and the finished handler, which reads
    // it.
    printer_ = std::move(printer);
    auto outcome = std::make_shared<PrintOutcome>();
    QPrinter* target = printer_.get();
    const QString file = QString::fromStdString(path);
    printThread_ = QThread::create([target, file, first, last, outcome] {
        *outcome = PrintPdfPages(*target, file, first, last);
    });
    printThread_->setObjectName(QStringLiteral("Stampa"));
    // finished is delivered to this window's thread, where the printer is released, the button is
    // enabled again and the result is reported. The thread object is deleted later because it is
    // the signal's sender.
    connect(printThread_, &QThread::finished, this, [this, outcome] {
        printThread_->deleteLater();
        printThread_ = nullptr;
        // The printer's name is read before the printer is released on the next line.
        const QString name = printer_->printerName();
        printer_.reset();
        cmdStampa->setEnabled(true);
        if (outcome->problem.isEmpty()) {
            SetProblem(QStringLiteral("Stampa inviata%1: %2 pagine.")
                           .arg(name.isEmpty() ? QString() : QStringLiteral(" a ") + name)
                           .arg(outcome->pages));
        } else {
            SetProblem(outcome->problem);
            ShowMessage(outcome->problem.toStdString(), MessageIcon::Error);
        }
        emit PrintFinished(outcome->pages, outcome->problem);
    });
    // The button stays disabled until the finished handler enables it again, so a second print
    // cannot start from it in the meantime.
    cmdStampa->setEnabled(false);
    SetProblem(QStringLiteral("Stampa in corso…"));
    printThread_->start();
}
