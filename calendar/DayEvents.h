#pragma once
// The person's own dates as the calendar job sees them: plain values, one per day on which
// an event falls, whatever file or format they came from.

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct DayEvent {
    std::chrono::year_month_day day;
    std::optional<std::chrono::minutes> start; // local start time on `day`; none: all day
    std::string text;                          // UTF-8, one line
};

using DayEventList = std::vector<DayEvent>;

// Orders `events` by day, all-day events before timed ones, timed ones by start time; events
// that compare equal keep their order.
void SortDayEvents(DayEventList& events);

// The events of `day` in a list ordered by SortDayEvents.
std::span<const DayEvent> EventsOfDay(const DayEventList& sorted, std::chrono::year_month_day day);
