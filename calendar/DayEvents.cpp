#include "DayEvents.h"

#include <algorithm>
#include <tuple>

namespace chr = std::chrono;

namespace {

// What orders an event (SortDayEvents), with its place in the list to keep equal ones in
// their order.
struct SortKey {
    int year;
    unsigned month;
    unsigned day;
    bool timed;
    chr::minutes::rep start;
    std::size_t index;

    auto Tied() const { return std::tie(year, month, day, timed, start, index); }
    bool operator<(const SortKey& other) const { return Tied() < other.Tied(); }
};

SortKey KeyOf(const DayEvent& event, std::size_t index) {
    return {static_cast<int>(event.day.year()),
            static_cast<unsigned>(event.day.month()),
            static_cast<unsigned>(event.day.day()),
            event.start.has_value(),
            event.start.value_or(chr::minutes{0}).count(),
            index};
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
