#pragma once
// The person's own events of one day, fitted into the free part of a day row.

#include "DayEvents.h"

#include <span>
#include <string>

class clsPaginor;

// The events' font ("Fn1") and size in points.
inline constexpr float kEventFontSize = 6.5f;

// "H:MM" of a start time.
std::string StartTimeText(std::chrono::minutes start);

// The line for `events` that fits in `width` (in the document's unit) at kEventFontSize:
// the events joined by " · ", timed ones with their start time before the text. When not
// all fit, as many whole events as fit followed by "+N" for the N left out; when not even
// one fits, the first cut with "…". "" when nothing fits.
std::string FitDayEvents(clsPaginor& pdf, std::span<const DayEvent> events, float width);
