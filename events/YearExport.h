#pragma once
// The calendar's year as one iCalendar file (RFC 5545): holidays and named days, Easter, moon
// phases, zodiac periods and shift entries, chosen by the same options as the PDF.

#include "ShiftCycle.h"
#include "ShiftVariations.h"
#include "Vazozodora.h"

#include <chrono>
#include <cstdint>
#include <string>

// The iCalendar text (UTF-8, CRLF, folded lines) of `year`. The moon goes in with
// chkFasiSoleLuna, the zodiac with chkZodiaco, the shift of each day with chkTurno (the
// cycle's entry of `shift`, or the text of the day's variation); holidays and named days
// always. Every event carries DTSTAMP `stamp`.
std::string YearAsIcs(std::int16_t year, const CalendarOptions& options, const ShiftCycle& shift,
                      std::span<const ShiftVariation> variations, std::chrono::sys_seconds stamp);

// SOURCE_DATE_EPOCH's instant when it holds one (SourceDateEpoch.h), else the current time.
std::chrono::sys_seconds ExportStamp();
