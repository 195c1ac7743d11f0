#include "DayEvents.h"

#include <algorithm>

namespace chr = std::chrono;

void SortDayEvents(DayEventList& events) {
    const auto before = [](const DayEvent& a, const DayEvent& b) {
        if (a.day != b.day) {
            return a.day < b.day;
        }
        if (a.start.has_value() != b.start.has_value()) {
            return !a.start.has_value();
        }
        return a.start.value_or(chr::minutes{0}) < b.start.value_or(chr::minutes{0});
    };
    // Lists pass through here again on their way to the page, mostly in order already.
    if (!std::is_sorted(events.begin(), events.end(), before)) {
        std::stable_sort(events.begin(), events.end(), before);
    }
}

std::span<const DayEvent> EventsOfDay(const DayEventList& sorted, chr::year_month_day day) {
    const auto [first, last] =
        std::equal_range(sorted.begin(), sorted.end(), day, [](const auto& a, const auto& b) {
            if constexpr (std::is_same_v<std::decay_t<decltype(a)>, DayEvent>) {
                return a.day < b;
            } else {
                return a < b.day;
            }
        });
    return {first, last};
}
