#pragma once
// The calendar the main window would make now, written to a file of its own for the preview
// and for printing. It is made from the window's own request (CalendarRequest.h), so that
// every input of "Crea calendario pdf" reaches the preview and the printer as well.

#include "CalendarRequest.h"

#include <functional>
#include <optional>
#include <string>

// Writes the calendar of `request` into `path`, without a viewer; none: the year box holds
// no usable year, told in the result's error. A request without options of its own is made
// with a copy of the shared record, which the preview never changes. The job's messages are
// not shown: they come back in the result's error (Italian).
CalendarJobResult WriteCalendarCopy(const std::optional<CalendarRequest>& request,
                                    const std::string& path);

// The file names of the preview and of printing in the program's temporary folder; never
// the "Almarion.pdf" that the person last created.
inline constexpr char kPreviewFileName[] = "Anteprima.pdf";
inline constexpr char kPrintFileName[] = "Stampa.pdf";

// What the preview asks of the rest of the program; tests put stand-ins in.
struct PreviewServices {
    // The main window's request now; none when its year box holds no usable year.
    std::function<std::optional<CalendarRequest>()> request;
    std::function<CalendarJobResult(const std::optional<CalendarRequest>&, const std::string& path)>
        writeCalendar = WriteCalendarCopy;
    // The program's private temporary folder; "" with the reason in `problem` when unusable.
    std::function<std::string(std::string* problem)> tempFolder;
    // Whether printers exist; the program asks the print service.
    // Why no printer can be chosen (PrintService.h's NoPrinterProblem); "" when one can.
    std::function<std::string()> printerListProblem;
};
