#pragma once
// Printing the calendar's PDF pages as the print dialog chose: on a printer, the file itself
// goes to the print service as one job, as the command-line tool sends it, within the print
// service's time limit (PrintService.h); into a file, each page is rendered at the printer's
// resolution and placed at actual size on A4 portrait paper.

#include <QString>

class QPrinter;

// Above this the pages are rendered at this resolution: a page at 1200 dpi would take more
// than half a gigabyte.
inline constexpr int kMaxPrintDpi = 600;

// A4 portrait, the whole sheet (the calendar draws its own margins), months 1 to 12.
void PrepareCalendarPrinter(QPrinter& printer);

struct PrintOutcome {
    int pages = 0;
    QString problem; // Italian; "" when every page went to the printer
};

// Prints pages `first` .. `last` (1-based, inclusive) of the PDF at `path`: to the printer
// (NativeFormat) through the print service, with the copies and sides chosen, or into the
// printer's output file. Runs entirely on the calling thread, so the window calls it from a
// thread of its own.
PrintOutcome PrintPdfPages(QPrinter& printer, const QString& path, int first, int last);
