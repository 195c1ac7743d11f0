#include "DayEvents.h"

#include <algorithm>
#include <cstdint>
#include <tuple>

namespace chr = std::chrono;

namespace {

// What orders an event (SortDayEvents), with its place in the list to keep equal ones in
// their order. The day and whether the event is timed are one number: the year, month and
// day (whatever values they hold) in that order of significance, then the kind.
struct SortKey {
    std::uint64_t dayAndKind;
    chr::minutes::rep start;
    std::size_t index;

    bool operator<(const SortKey& other) const {
        return std::tie(dayAndKind, start, index) <
               std::tie(other.dayAndKind, other.start, other.index);
    }
};

SortKey KeyOf(const DayEvent& event, std::size_t index) {
    const auto year = static_cast<std::uint64_t>(static_cast<int>(event.day.year()) + 32768);
    const std::uint64_t month = static_cast<unsigned>(event.day.month());
    const std::uint64_t day = static_cast<unsigned>(event.day.day());
    return {(year << 24) | (month << 16) | (day << 8) | (event.start.has_value() ? 1 : 0),
            event.start.value_or(chr::minutes{0}).count(), index};
}

} // namespace

void SortDayEvents(DayEventList& events) {
    const auto before = [](const DayEvent& a, const DayEvent& b) {
        return KeyOf(a, 0) < KeyOf(b, 0);
    };
    // Lists pass through here again on their way to the page, mostly in order already.
    if (std::is_sorted(events.begin(), events.end(), before)) {
        return;
    }
    // The keys are sorted, and each event moved once: a file's hundred thousand events are
    // not moved, texts and all, at every step of a sort.
    std::vector<SortKey> keys;
    keys.reserve(events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        keys.push_back(KeyOf(events[i], i));
    }
    std::sort(keys.begin(), keys.end());
    DayEventList sorted;
    sorted.reserve(events.size());
    for (const SortKey& key : keys) {
        sorted.push_back(std::move(events[key.index]));
    }
    events = std::move(sorted);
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
