/*
 * Checks SunTimesForMonth, which gives four texts for a month number: three lines of two clock
 * times each, then "ora solare" or "ora legale". Some months are pinned exactly, all twelve are
 * checked for shape, and months 0 and 13 give an empty SunTimes.
 */
#include "SunTimes.h"

#include <gtest/gtest.h>
#include <regex>

namespace {

TEST(SunTimesForMonth, LinesOfJanuaryAndMarch) {
    EXPECT_EQ(SunTimesForMonth(1),
              (SunTimes{"7:28       16:40", "7:28       16:48", "7:23       16:59", "ora solare"}));
    EXPECT_EQ(SunTimesForMonth(3),
              (SunTimes{"6:36       17:49", "6:21       18:00", "6:04       18:12", "ora solare"}));
    EXPECT_EQ(SunTimesForMonth(10)[3], "ora legale");
    EXPECT_EQ(SunTimesForMonth(12)[2], "7:24       16:31");
}

// Every line is H:MM, seven blanks, H:MM without a leading zero; the label follows the
// month alone.
TEST(SunTimesForMonth, EveryMonthWellFormed) {
    // The first time is always one digit, 1 to 9; the second is two digits, 10 to 29.
    const std::regex line("[1-9]:[0-5][0-9]       [12][0-9]:[0-5][0-9]");
    for (unsigned m = 1; m <= 12; ++m) {
        const SunTimes times = SunTimesForMonth(m);
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(std::regex_match(times[i], line)) << m << " " << times[i];
        }
        EXPECT_EQ(times[3], m >= 4 && m <= 10 ? "ora legale" : "ora solare") << m;
    }
}

TEST(SunTimesForMonth, MonthOutsideTheYearGivesEmptyTexts) {
    EXPECT_EQ(SunTimesForMonth(0), SunTimes{});
    EXPECT_EQ(SunTimesForMonth(13), SunTimes{});
}

} // namespace
