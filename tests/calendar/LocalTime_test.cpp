#include "LocalTime.h"

#include <gtest/gtest.h>

namespace chr = std::chrono;

namespace {

chr::sys_seconds Utc(int y, unsigned m, unsigned d, int h) {
    return chr::sys_days{chr::year{y} / m / d} + chr::hours{h};
}

struct RomeCase {
    int year;
    unsigned month, day;
    int hourUtc;
    int offsetHours;
    bool summer;
};

// Summer time in Italy starts and ends at 01:00 UTC on the last Sunday of March and October.
constexpr RomeCase kRomeCases[] = {
    {2027, 1, 15, 12, 1, false},
    {2027, 7, 15, 12, 2, true},
    {2027, 3, 28, 0, 1, false},
    {2027, 3, 28, 1, 2, true},
    {2027, 10, 31, 0, 2, true},
    {2027, 10, 31, 1, 1, false},
    {1965, 7, 1, 12, 1, false}, // no summer time in Italy that year
    // After 2037 the zone files give only the rule: the last Sundays of 2100 are 28 March
    // and 31 October, of 2941 26 March and 29 October.
    {2100, 3, 28, 0, 1, false},
    {2100, 3, 28, 1, 2, true},
    {2100, 10, 31, 0, 2, true},
    {2100, 10, 31, 1, 1, false},
    {2038, 7, 1, 12, 2, true},
    {2941, 3, 26, 1, 2, true},
    {2941, 3, 25, 12, 1, false},
    {2941, 10, 29, 1, 1, false},
    {2941, 10, 29, 0, 2, true},
};

} // namespace

TEST(LocalTime, RomeFollowsEachYearsSummerTimeRule) {
    for (const RomeCase& c : kRomeCases) {
        const auto info = LocalTimeAt(kItalianTimeZone, Utc(c.year, c.month, c.day, c.hourUtc));
        ASSERT_TRUE(info) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(info->offset, chr::hours{c.offsetHours})
            << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(info->summerTime, c.summer) << c.year << "-" << c.month << "-" << c.day;
    }
}

// The span told with an answer holds that answer throughout, and begins at the change of
// time where the instant is the change itself (after 2037 too).
TEST(LocalTime, TheSpanToldHoldsTheSameOffset) {
    for (const RomeCase& c : kRomeCases) {
        const chr::sys_seconds instant = Utc(c.year, c.month, c.day, c.hourUtc);
        const auto info = LocalTimeAt(kItalianTimeZone, instant);
        ASSERT_TRUE(info);
        EXPECT_LE(info->from, instant) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_LT(instant, info->until) << c.year << "-" << c.month << "-" << c.day;
        for (const chr::sys_seconds edge : {info->from, info->until - chr::seconds{1}}) {
            const auto atEdge = LocalTimeAt(kItalianTimeZone, edge);
            ASSERT_TRUE(atEdge);
            EXPECT_EQ(atEdge->offset, info->offset) << c.year << "-" << c.month << "-" << c.day;
        }
    }
    EXPECT_EQ(LocalTimeAt(kItalianTimeZone, Utc(2027, 3, 28, 1))->from, Utc(2027, 3, 28, 1));
    EXPECT_EQ(LocalTimeAt(kItalianTimeZone, Utc(2100, 7, 1, 0))->from, Utc(2100, 3, 28, 1));
    EXPECT_EQ(LocalTimeAt(kItalianTimeZone, Utc(2100, 7, 1, 0))->until, Utc(2100, 10, 31, 1));
}

// Greenland's rule switches at a negative time of day ("M3.5.0/-1"), which ptz does not read:
// past its table, which ends on 25 October 2037, the table's last span holds (standard time),
// and earlier instants keep the table's answers.
TEST(LocalTime, AnUnreadRuleLeavesTheTablesLastSpan) {
    const auto after = LocalTimeAt("America/Nuuk", Utc(2040, 7, 1, 12));
    ASSERT_TRUE(after);
    EXPECT_EQ(after->offset, chr::hours{-2});
    EXPECT_FALSE(after->summerTime);
    EXPECT_EQ(after->from, Utc(2037, 10, 25, 1));
    const auto before = LocalTimeAt("America/Nuuk", Utc(2037, 7, 1, 12));
    ASSERT_TRUE(before);
    EXPECT_EQ(before->offset, chr::hours{-1});
    EXPECT_TRUE(before->summerTime);
}

TEST(LocalTime, UnknownZoneIsRefusedWithAReason) {
    for (const char* zone : {"Europa/Roma", "", "../../etc/passwd"}) {
        std::string error;
        EXPECT_FALSE(IsKnownTimeZone(zone, &error)) << zone;
        EXPECT_FALSE(error.empty()) << zone;
        EXPECT_FALSE(LocalTimeAt(zone, Utc(2027, 1, 1, 0))) << zone;
    }
    EXPECT_TRUE(IsKnownTimeZone("America/New_York"));
}
