#pragma once
// One day of a month page's main grid.

#include "DayNumbering.h"
#include "JobState.h"
#include "Vazozodora.h"

#include <chrono>

class clsPaginor;

// Draws the row of `date` with its left edge at ColumnX and its baseline at RowY (cm).
// Expects the fill colour TextColor and leaves it so; advances WeekCount and ZodiacText.
void DrawDayRow(clsPaginor& pdf, std::chrono::year_month_day date, double ColumnX, double RowY,
                const CalendarOptions& options, JobState& state, const MoonSlots& slots);

// The horizontal scaling, in per cent, of a shift entry of `characters` characters.
float ShiftEntryScaling(std::size_t characters);
