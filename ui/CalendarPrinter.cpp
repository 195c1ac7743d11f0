/*
 * Prints calendar PDF pages in one of two ways, chosen by the printer's output format.
 * PrintPdfPages clamps the page range to months 1 to 12 and then branches. For NativeFormat,
 * SubmitPdfPages turns the printer's copies and duplex into PrintChoices and sends the file to the
 * print service as one job. For any other format, the PDF is loaded and DrawPage paints each page
 * between newPage calls on one QPainter. PrepareCalendarPrinter sets the A4 full-page layout and
 * the resolution cap that this drawing relies on.
 */
#include "CalendarPrinter.h"

#include "PrintService.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfDocumentRenderOptions>
#include <QPrinter>

#include <algorithm>

namespace {

// Rows of device pixels rendered at once: a page at 600 dpi is rendered in about 14 bands of
// 20 MB each instead of one picture of 280 MB.
constexpr int kBandRows = 512;

// Draws page `page` at `sheet` device pixels, band by band.
QString DrawPage(QPdfDocument& document, int page, const QSize& sheet, QPainter& painter) {
    // Every band renders the whole page scaled to `sheet` but clipped to its own rows. For
    // example, a sheet 7016 pixels high gives 14 bands, and the last band is 7016 − 6656 = 360
    // rows.
    for (int top = 0; top < sheet.height(); top += kBandRows) {
        const int rows = std::min(kBandRows, sheet.height() - top);
        QPdfDocumentRenderOptions options;
        options.setScaledSize(sheet);
        options.setScaledClipRect(QRect(0, top, sheet.width(), rows));
        const QImage band = document.render(page, QSize(sheet.width(), rows), options);
        // A null band means the render failed, so the caller stops. The message shows the page
        // 1-based.
        if (band.isNull()) {
            return QStringLiteral("Memoria insufficiente per preparare la pagina %1.")
                .arg(page + 1);
        }
        // Flattening onto an opaque white image turns any transparent pixels of the band white
        // before it reaches the printer.
        QImage white(band.size(), QImage::Format_RGB32);
        white.fill(Qt::white);
        QPainter onWhite(&white);
        onWhite.drawImage(0, 0, band);
        onWhite.end();
        // Each band is drawn at the device row it was clipped from, so the bands meet without
        // gaps.
        painter.drawImage(QPoint(0, top), white);
    }
    // An empty string tells the caller that the page was drawn.
    return {};
}

// The print service's name for the sides the dialog chose; "" for the printer's own.
std::string SidesOf(const QPrinter& printer) {
    // DuplexAuto yields "", which leaves the sides to the printer's own setting.
    switch (printer.duplex()) {
    case QPrinter::DuplexNone:
        return "one-sided";
    case QPrinter::DuplexLongSide:
        return "two-sided-long-edge";
    case QPrinter::DuplexShortSide:
        return "two-sided-short-edge";
    case QPrinter::DuplexAuto:
        break;
    }
    return {};
}

PrintOutcome SubmitPdfPages(const QPrinter& printer, const QString& path, int first, int last) {
    PrintChoices choices;
    // The full range 1 to 12 sends no page list, so the whole file prints. First 3 and last 5 send
    // "3-5".
    if (first != 1 || last != 12) {
        choices.pages = std::to_string(first) + "-" + std::to_string(last);
    }
    // A copy count below 1 is sent as 1.
    choices.copies = std::max(printer.copyCount(), 1);
    choices.sides = SidesOf(printer);
    const PrintSubmission submitted = SubmitPdfToPrinter(
        path.toStdString(), printer.printerName().toStdString(), "Almarion", choices);
    PrintOutcome outcome;
    if (submitted.submitted) {
        // The count is taken from the requested range, not from what printed. For example, 3 to 5
        // reports 3 pages, and only once the job was accepted.
        outcome.pages = last - first + 1;
    } else {
        outcome.problem = QString::fromStdString("Impossibile stampare: " + submitted.error + ".");
    }
    return outcome;
}

} // namespace

void PrepareCalendarPrinter(QPrinter& printer) {
    printer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    // Full page with zero margins puts device coordinate (0,0) at the paper's corner, which the
    // actual-size drawing in PrintPdfPages depends on.
    printer.setFullPage(true);
    printer.setFromTo(1, 12);
    printer.setDocName(QStringLiteral("Almarion"));
    printer.setCreator(QStringLiteral("Almarion"));
    if (printer.resolution() > kMaxPrintDpi) {
        printer.setResolution(kMaxPrintDpi);
    }
}

PrintOutcome PrintPdfPages(QPrinter& printer, const QString& path, int first, int last) {
    // The clamp comes before the branch, so both paths see at most 1 to 12. A start past 12 makes
    // first > last and reports nothing to print.
    first = std::max(first, 1);
    last = std::min(last, 12);
    if (printer.outputFormat() == QPrinter::NativeFormat) {
        return first > last ? PrintOutcome{0, QStringLiteral("Nessun mese da stampare.")}
                            : SubmitPdfPages(printer, path, first, last);
    }
    PrintOutcome outcome;
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None) {
        outcome.problem = QStringLiteral("Impossibile leggere il calendario %1.").arg(path);
        return outcome;
    }
    first = std::max(first, 1);
    // File output is also limited to the pages the PDF has. For a 10-page file, last 12 becomes
    // 10.
    last = std::min(last, document.pageCount());
    if (first > last) {
        outcome.problem = QStringLiteral("Nessun mese da stampare.");
        return outcome;
    }
    // The cap is checked again because the printer's resolution can change after
    // PrepareCalendarPrinter.
    if (printer.resolution() > kMaxPrintDpi) {
        printer.setResolution(kMaxPrintDpi);
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        outcome.problem =
            QStringLiteral("La stampante %1 non si può usare.").arg(printer.printerName());
        return outcome;
    }
    // The sheet in device pixels: the page is drawn at actual size from the paper's corner.
    const QSize sheet = printer.pageLayout().fullRectPixels(printer.resolution()).size();
    // `page` is 1-based while DrawPage takes a 0-based index. Every page except the first needs
    // newPage first.
    for (int page = first; page <= last; ++page) {
        if (page > first && !printer.newPage()) {
            outcome.problem =
                QStringLiteral("La stampante non ha accettato la pagina %1.").arg(page);
            break;
        }
        outcome.problem = DrawPage(document, page - 1, sheet, painter);
        if (!outcome.problem.isEmpty()) {
            break;
        }
        ++outcome.pages;
    }
    // On failure the job is aborted before the painter ends. `pages` still counts the pages drawn
    // before the failure.
    if (!outcome.problem.isEmpty()) {
        printer.abort();
        painter.end();
        return outcome;
    }
    painter.end();
    // An error state after the painter ends means the whole job failed, so no pages are reported.
    if (printer.printerState() == QPrinter::Error) {
        outcome.problem = QStringLiteral("La stampa non è riuscita.");
        outcome.pages = 0;
    }
    return outcome;
}
