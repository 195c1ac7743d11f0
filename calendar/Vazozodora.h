#pragma once
// The calendar job: a year in, a twelve-page calendar PDF out, handed to the viewer.

#include "DayEvents.h"
#include "Places.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// Option states of the calendar, named after the check boxes that set them. Written by the
// main window, read by the job; a job switches chkTurno off when the shift file is unusable.
struct CalendarOptions {
    bool chkFasiSoleLuna = false;
    bool chkNote = false;
    bool chkPrintColor = false;
    bool chkPrintMese_P_S = false;
    bool chkProgressivi = false;
    bool chkSanti = false; // the saint of the day where the day has no label of its own
    bool chkTesto3D = false;
    bool chkTurno = false;
    bool chkZodiaco = false;
    std::int32_t TextColor = 0; // packed red + 256 green + 65536 blue
};

inline constexpr std::int32_t kBlackTextColor = 0;
inline constexpr std::int32_t kBlueTextColor = 13434880; // RGB(0, 0, 205)

// The running program's one record.
CalendarOptions& SharedCalendarOptions();

// The options every start begins with: black text and seven flags on (side columns, day
// numbers, colour printing, notes, zodiac, ephemerides, 3D text). The shift flag is left
// as it is: it depends on the shift file.
void SwitchOnStartUpOptions(CalendarOptions& options);

// Starts the viewer on a finished calendar without waiting for it; false, with the cause in
// `error`, when no viewer could be started.
using ViewerLauncher = std::function<bool(const std::string& path, std::string* error)>;

// What a job takes from outside the calendar.
struct CalendarJobEnvironment {
    std::string outputFolder;        // ends with "/"; "" when there is none (the job then
                                     // writes nothing, unless outputPath is given)
    std::string outputFolderProblem; // why there is no outputFolder (an Italian sentence)
    std::string shiftFile;           // the shift file to read when chkTurno is on ("" = none)
    std::string shiftVariationsFile; // the days that differ from the cycle ("" or a missing
                                     // file: none)
    ViewerLauncher launchViewer;     // empty: the finished file is not handed to a viewer
    bool tellViewerFailure = true;   // false: the caller tells a viewer that failed itself
    std::string outputPath;          // when not empty, the file to write instead of
                                     // outputFolder + "Almarion.pdf"
    DayEventList events;             // the person's own events; those of the job's year are
                                     // printed in the day rows

    // The sun box's place; none: the fixed table of times. A built-in place also has its
    // patron's feast printed, on whatever options.
    std::optional<SunPlace> place;
};

// The file a job with `environment` writes; "" when it has no place for one.
std::string CalendarOutputPath(const CalendarJobEnvironment& environment);

struct CalendarJobResult {
    bool written = false;       // the calendar file is complete
    std::string outputPath;     // where it was (to be) written
    bool shiftUnusable = false; // chkTurno was on but the shift file gave no cycle
    std::string shiftProblem;   // then why (ShiftCycle::Problem), in Italian
    // What of the variations file could not be used, as ShiftVariationsLeftOutText says it;
    // "" when nothing.
    std::string shiftVariationsProblem;
    bool placeUnusable = false; // a place was given but its times could not be computed:
                                // the calendar has the fixed table
    bool viewerStarted = false;
    std::string error; // the cause when !written, or why no viewer started
};

// One job: the twelve month pages of `year` (kFirstUsableYear .. kLastUsableYear) into the
// environment's file, then the viewer on it. What goes wrong is told to the person through
// the message hook (the writer's own message when access is denied, the job's for every other
// failure and for a viewer that cannot be started) and returned in the result. A place whose
// times cannot be computed (coordinates out of range, an unknown time zone, no time-zone
// database) is told as well, and the sun box keeps the fixed table. A shift file
// without a usable cycle switches options.chkTurno off without a message.
CalendarJobResult CreateCalendar(std::int16_t year, CalendarOptions& options,
                                 const CalendarJobEnvironment& environment);
