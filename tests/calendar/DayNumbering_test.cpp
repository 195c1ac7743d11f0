/*
 * Checks DaysInYear against the Gregorian leap rule at century years and at both range ends, and
 * that IsUsableYear accepts only years 1583 to 2941.
 */
#include "DayNumbering.h"

#include <gtest/gtest.h>

namespace {

TEST(DaysInYear, GregorianLeapRule) {
    struct Case {
        // Both fields are 16-bit, so every listed value must fit that type.
        std::int16_t year, days;
    };
    for (const Case& c :
         {Case{2008, 366}, Case{2009, 365}, Case{1900, 365}, Case{2000, 366}, Case{2100, 365},
          Case{1600, 366}, Case{1583, 365}, Case{2940, 366}, Case{2941, 365}}) {
        EXPECT_EQ(DaysInYear(c.year), c.days) << c.year;
    }
}

TEST(IsUsableYear, From1583To2941) {
    EXPECT_FALSE(IsUsableYear(1582));
    EXPECT_TRUE(IsUsableYear(1583));
    EXPECT_TRUE(IsUsableYear(2024));
    EXPECT_TRUE(IsUsableYear(2941));
    EXPECT_FALSE(IsUsableYear(2942));
    EXPECT_FALSE(IsUsableYear(0));
    EXPECT_FALSE(IsUsableYear(-2024));
    EXPECT_FALSE(IsUsableYear(65536 + 2024)); // would wrap to 2024 as a 16-bit value
}

} // namespace
