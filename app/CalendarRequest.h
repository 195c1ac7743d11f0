#pragma once
// What the person chose for one calendar, in the main window, for the preview or on the
// command line, and the one function that turns it into the calendar job's environment.
// An input the calendar gains is added here once, and every front end has it.

#include "Vazozodora.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct CalendarRequest {
    std::int16_t year = 0; // kFirstUsableYear .. kLastUsableYear

    // The options of the calendar. None: the program's shared record (SharedCalendarOptions),
    // which the main window writes and its job reads. A job whose shift file gives no cycle
    // switches chkTurno off in the options it reads: the preview and the command line give
    // a copy of their own, so that their calendars leave the window's record as it is.
    std::optional<CalendarOptions> options;

    // The sun box's place, with the time zone its times are shown in; the person's timed
    // events are placed on the dates of that zone. None: the fixed table, Italy's time.
    std::optional<SunPlace> place;

    std::vector<std::string> eventsFiles; // the person's iCalendar files, in this order
    std::string shiftFile;                // read when the options print the shift; "" none
    std::string shiftVariationsFile;      // the days that differ from the cycle; "" none

    // Where the calendar goes: "" Almarion.pdf in the program's private temporary folder,
    // "-" standard output, anything else that file.
    std::string outputPath;

    ViewerLauncher launchViewer;   // opens the finished calendar; empty: nothing is opened
    bool tellViewerFailure = true; // false: the caller tells a viewer that failed itself
};

// The job's environment for `request`: its output place (for the temporary folder, the
// folder or the reason it cannot be used), shift file, place and viewer, and the events of
// its files for its year, each file's problem told through the message hook.
CalendarJobEnvironment CalendarJobEnvironmentFor(const CalendarRequest& request);

// The calendar of `request`: its environment, then the job on its options.
CalendarJobResult CreateCalendar(CalendarRequest request);
