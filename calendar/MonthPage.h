#pragma once
// One month page of the wall calendar: title, day grid, foot, side columns, sun and notes
// boxes. Coordinates are centimetres from the lower-left corner of the A4 page.

#include "JobState.h"
#include "Vazozodora.h"

#include <chrono>
#include <cstdint>
#include <string>

class clsPaginor;

// Opens `path` as the document the month pages are drawn into: titled "Almarion", A4 upright
// in centimetres without margin, with the pages' three fonts ("Fn1", "Fn3" and "Fn4": Arial,
// bold, italic). False when the file cannot be made (the writer's LastFileError tells why).
bool OpenCalendarDocument(clsPaginor& pdf, std::string path);

// Draws the page of (year, month) onto the page just begun; advances DayOfYear, WeekCount,
// ShiftIndex and ZodiacText for the next page.
void DrawMonthPage(clsPaginor& pdf, std::int16_t year, unsigned month,
                   const CalendarOptions& options, JobState& state);

// The previous and the next month in narrow columns at the page's edges. Fill black on entry.
void DrawSideColumn(clsPaginor& pdf, std::chrono::year_month_day previousFirst,
                    std::chrono::year_month_day nextFirst, const CalendarOptions& options,
                    const JobState& state);

// Sunrise and sunset symbols and times, and the clock-time label, at the lower right.
// The month's times of the fixed table, or `times` computed for a place.
void DrawSunBox(clsPaginor& pdf, unsigned month, const CalendarOptions& options);
void DrawSunBox(clsPaginor& pdf, const SunTimes& times, const CalendarOptions& options);
// The place whose sun times the box shows, in small grey type left of it.
void DrawSunPlaceName(clsPaginor& pdf, const std::string& name);

// "Ricorda..." and the month's notes at the lower left; nothing for a month without notes.
void DrawNotesBox(clsPaginor& pdf, unsigned month);

// "Almarion (Vers.1.2.0)" and the credit text.
std::string VersionLine();
