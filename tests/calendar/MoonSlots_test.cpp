#include "DayNumbering.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct SlotsCase {
    int year, month;
    std::vector<std::pair<int, int>> slots; // day, code; the rest stay empty
};

} // namespace

// The window spans parts of three months: only the page's own month fills slots, whether the
// other month's phase is on its last day or on the first day of the next.
TEST(MonthMoonPhases, FillsTheSlotsWithTheMonthsOwnPhases) {
    const SlotsCase cases[] = {
        {2008, 1, {{8, 39}, {15, 41}, {22, 35}, {30, 37}}},
        {2006, 8, {{2, 41}, {9, 35}, {16, 37}, {23, 39}, {31, 41}}},
        {2006, 9, {{7, 35}, {14, 37}, {22, 39}, {30, 41}}}, // not 31 August
        {2007, 11, {{1, 37}, {9, 39}, {17, 41}, {24, 35}}}, // not 1 December
        {2024, 12, {{1, 39}, {8, 41}, {15, 35}, {22, 37}, {30, 39}}},
        {2008, 13, {}},
    };
    for (const SlotsCase& c : cases) {
        MoonSlots expected{};
        for (std::size_t i = 0; i < c.slots.size(); ++i) {
            expected[i] = {static_cast<std::int16_t>(c.slots[i].first),
                           static_cast<std::int16_t>(c.slots[i].second)};
        }
        const MoonSlots slots =
            MonthMoonPhases(static_cast<std::int16_t>(c.month), static_cast<std::int16_t>(c.year));
        for (std::size_t i = 0; i < slots.size(); ++i) {
            EXPECT_EQ(slots[i].Day, expected[i].Day)
                << c.year << '/' << c.month << " slot " << i + 1;
            EXPECT_EQ(slots[i].PhaseCode, expected[i].PhaseCode)
                << c.year << '/' << c.month << " slot " << i + 1;
        }
    }
}
