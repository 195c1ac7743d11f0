#pragma once
// The calendar's year as one iCalendar file (RFC 5545): holidays and named days, the local
// patron's feast, Easter, moon phases, zodiac periods, shift entries, the saints of the days
// and the person's own events, each part chosen apart.

#include "ShiftCycle.h"
#include "ShiftVariations.h"
#include "Vazozodora.h"

#include "LocalTime.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// What goes into the export.
struct ExportChoices {
    bool holidays = true;   // public holidays and named days, under their full names
    bool easter = true;     // Pasqua and Lunedì dell'Angelo
    bool moon = false;      // the principal moon phases, at their instants
    bool zodiac = false;    // the first day of each zodiac period
    bool rota = false;      // the shift of each day (the cycle's entry or the day's variation)
    bool ownEvents = false; // the person's events, copied from their files
    bool saints = false;    // the saint of each day
    // A built-in place whose patron's feast goes in with the holidays; "" or any other name:
    // none.
    std::string patronPlace{};
};

// The choices the calendar's options give: holidays and Easter always, the moon with
// chkFasiSoleLuna, the zodiac with chkZodiaco, the rota with chkTurno, the saints with
// chkSanti, no own events and no patron.
ExportChoices ExportChoicesOf(const CalendarOptions& options);

// Where the person's events come from: their iCalendar files, as the calendar reads them, and
// the zone their times are placed in when deciding which fall in the year.
struct OwnEventsFiles {
    std::vector<std::string> paths;
    std::string zone = kItalianTimeZone;
};

// An events file larger than this is not copied into the export (the calendar still reads it):
// libical holds the whole file while its events are copied.
inline constexpr std::uintmax_t kMaxExportedEventsFileBytes = 8 * 1024 * 1024;

// The iCalendar text (UTF-8, CRLF, folded lines) of `year`, named "Almarion <year>", with
// what `choices` asks for. The shift is the cycle's entry of `shift` or the text of the day's
// variation, and goes in only when the cycle is usable. Every event of the program's own
// carries DTSTAMP `stamp`. The person's events are the VEVENTs of `own` that have an
// occurrence in the year, copied whole with the zone descriptions they name (and the
// occurrences that override a copied event); a file that cannot be used is told through the
// message hook, naming it, and left out. In the programs, which open libical's module on first
// use, "" when the module cannot be had: why has been told through the message hook.
std::string YearAsIcs(std::int16_t year, const ExportChoices& choices, const ShiftCycle& shift,
                      std::span<const ShiftVariation> variations, const OwnEventsFiles& own,
                      std::chrono::sys_seconds stamp);

// The same with the choices of `options` (ExportChoicesOf) and no own events.
std::string YearAsIcs(std::int16_t year, const CalendarOptions& options, const ShiftCycle& shift,
                      std::span<const ShiftVariation> variations, std::chrono::sys_seconds stamp);

// SOURCE_DATE_EPOCH's instant when it holds one (SourceDateEpoch.h), else the current time.
std::chrono::sys_seconds ExportStamp();
