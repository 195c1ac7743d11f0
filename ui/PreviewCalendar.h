#pragma once
// The calendar the main window would make now, written to a file of its own for the preview
// and for printing. It is made from exactly what "Crea calendario pdf" uses: the year box,
// the options and the program's job environment (DefaultCalendarJobEnvironment, app/JobDefaults.h),
// so that every input added to those reaches the preview and the printer as well.

#include "Vazozodora.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// What one calendar of the window is made from.
struct CalendarInputs {
    std::optional<std::int16_t> year; // none: the year box holds no usable year
    CalendarOptions options;          // a copy: writing a copy never changes the window's
    std::string eventsFile;           // the person's events printed in the day rows; "" none
    std::optional<SunPlace> place;    // the sun box's place; none: the fixed table
};

// Writes the calendar of `inputs` into `path`, without a viewer. The job's messages are
// not shown: they come back in the result's error (Italian), as does a missing year.
CalendarJobResult WriteCalendarCopy(const CalendarInputs& inputs, const std::string& path);

// The file names of the preview and of printing in the program's temporary folder; never
// the "Almarion.pdf" that the person last created.
inline constexpr char kPreviewFileName[] = "Anteprima.pdf";
inline constexpr char kPrintFileName[] = "Stampa.pdf";

// What the preview asks of the rest of the program; tests put stand-ins in.
struct PreviewServices {
    std::function<CalendarInputs()> inputs; // the main window's year and options now
    std::function<CalendarJobResult(const CalendarInputs&, const std::string& path)> writeCalendar =
        WriteCalendarCopy;
    std::function<std::string()> tempFolder; // the program's private temporary folder
    // Whether printers exist; the program asks the print service.
    std::function<bool()> printersAvailable;
};
