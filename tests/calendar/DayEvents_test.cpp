/*
 * Checks that SortDayEvents orders events by day, puts all-day events before timed ones, then
 * orders by start, and keeps equal entries in their input order. A hand-written list covers year
 * and month boundaries and a midnight start. A generated list of 5000 events is then checked pair
 * by pair.
 */
#include "DayEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace chr = std::chrono;

namespace {

// An empty minutes leaves start unset, which makes an all-day event; otherwise minutes counts from
// midnight, so 9 * 60 is 9:00.
DayEvent At(int year, unsigned month, unsigned day, std::optional<int> minutes, std::string text) {
    DayEvent event{chr::year{year} / month / day, std::nullopt, std::move(text)};
    if (minutes) {
        event.start = chr::minutes{*minutes};
    }
    return event;
}

std::vector<std::string> TextsOf(const DayEventList& events) {
    std::vector<std::string> texts;
    for (const DayEvent& event : events) {
        texts.push_back(event.text);
    }
    return texts;
}

} // namespace

// By day (across months and years), all-day events first, then by start; equal ones keep
// the order they came in, also after a midnight start and among thousands of events.
TEST(DayEvents, SortedByDayAllDayFirstThenStartKeepingTies) {
    DayEventList events = {
        At(2027, 3, 1, 9 * 60, "marzo 9:00 primo"),     At(2027, 3, 1, std::nullopt, "marzo tutto"),
        At(2026, 12, 31, 23 * 60, "vigilia"),           At(2027, 3, 1, 0, "marzo mezzanotte"),
        At(2027, 3, 1, 9 * 60, "marzo 9:00 secondo"),   At(2027, 2, 28, 8 * 60, "febbraio"),
        At(2027, 3, 1, std::nullopt, "marzo tutto bis")};
    SortDayEvents(events);
    EXPECT_EQ(TextsOf(events), (std::vector<std::string>{
                                   "vigilia", "febbraio", "marzo tutto", "marzo tutto bis",
                                   "marzo mezzanotte", "marzo 9:00 primo", "marzo 9:00 secondo"}));

    DayEventList many;
    for (int i = 0; i < 5000; ++i) {
        // Months run backwards as i grows, and starts cycle through 0, 60 and 120. For example, i
        // = 0 lands in August at 0:00 and i = 4999 in January at 1:00, so many events share a day
        // and a start.
        many.push_back(At(2027, 1 + (4999 - i) % 12, 1, 60 * (i % 3), std::to_string(i)));
    }
    SortDayEvents(many);
    for (std::size_t i = 1; i < many.size(); ++i) {
        const DayEvent& a = many[i - 1];
        const DayEvent& b = many[i];
        ASSERT_LE(a.day, b.day) << i;
        if (a.day == b.day && a.start == b.start) {
            // Each text is its index, so a tie that was swapped shows up as a falling number.
            ASSERT_LT(std::stoi(a.text), std::stoi(b.text)) << i;
        } else if (a.day == b.day) {
            ASSERT_LT(*a.start, *b.start) << i;
        }
    }
}
