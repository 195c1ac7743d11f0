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
    for (int top = 0; top < sheet.height(); top += kBandRows) {
        const int rows = std::min(kBandRows, sheet.height() - top);
        QPdfDocumentRenderOptions options;
        options.setScaledSize(sheet);
        options.setScaledClipRect(QRect(0, top, sheet.width(), rows));
        const QImage band = document.render(page, QSize(sheet.width(), rows), options);
        if (band.isNull()) {
            return QStringLiteral("Memoria insufficiente per preparare la pagina %1.")
                .arg(page + 1);
        }
        QImage white(band.size(), QImage::Format_RGB32);
        white.fill(Qt::white);
        QPainter onWhite(&white);
        onWhite.drawImage(0, 0, band);
        onWhite.end();
        painter.drawImage(QPoint(0, top), white);
    }
    return {};
}

} // namespace

void PrepareCalendarPrinter(QPrinter& printer) {
    printer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    printer.setFullPage(true);
    printer.setFromTo(1, 12);
    printer.setDocName(QStringLiteral("Almarion"));
    printer.setCreator(QStringLiteral("Almarion"));
    if (printer.resolution() > kMaxPrintDpi) {
        printer.setResolution(kMaxPrintDpi);
    }
}

PrintOutcome PrintPdfPages(QPrinter& printer, const QString& path, int first, int last) {
    PrintOutcome outcome;
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None) {
        outcome.problem = QStringLiteral("Impossibile leggere il calendario %1.").arg(path);
        return outcome;
    }
    first = std::max(first, 1);
    last = std::min(last, document.pageCount());
    if (first > last) {
        outcome.problem = QStringLiteral("Nessun mese da stampare.");
        return outcome;
    }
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
    if (!outcome.problem.isEmpty()) {
        printer.abort();
        painter.end();
        return outcome;
    }
    painter.end();
    // The job is handed to the print service as the painter ends, on this thread.
    const std::string serviceError =
        printer.outputFormat() == QPrinter::NativeFormat ? LastPrintServiceError() : std::string();
    if (printer.printerState() == QPrinter::Error || !serviceError.empty()) {
        outcome.problem = QStringLiteral("La stampa non è riuscita%1.")
                              .arg(serviceError.empty() ? QString()
                                                        : QStringLiteral(": ") +
                                                              QString::fromStdString(serviceError));
        outcome.pages = 0;
    }
    return outcome;
}
