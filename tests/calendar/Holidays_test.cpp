#include "Holidays.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace chr = std::chrono;

namespace {

chr::year_month_day Date(int y, unsigned m, unsigned d) {
    return chr::year{y} / chr::month{m} / chr::day{d};
}

DayMark Classify(chr::year_month_day date) {
    const auto easter = ComputeEaster(static_cast<std::int16_t>(static_cast<int>(date.year())));
    return ClassifyDay(date, easter, chr::sys_days{easter} + chr::days{1});
}

// Gregorian Easter Sunday of every year 1583 .. 4099, written by make_easter_fixture.py
// with python-dateutil.
TEST(ComputeEaster, AgreesWithDateutilFrom1583To4099) {
    std::ifstream fixture(ALMARION_SOURCE_DIR "/tests/calendar/data/easter_1583_4099.txt");
    ASSERT_TRUE(fixture) << "fixture missing";
    int year = 1583;
    for (std::string line; std::getline(fixture, line); ++year) {
        const auto easter = ComputeEaster(static_cast<std::int16_t>(year));
        char text[16];
        std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(easter.year()),
                      static_cast<unsigned>(easter.month()), static_cast<unsigned>(easter.day()));
        ASSERT_EQ(text, line) << "year " << year;
    }
    EXPECT_EQ(year, 4100);
}

// The extremes of the computus and dates that the holiday rules depend on.
TEST(ComputeEaster, KnownDates) {
    EXPECT_EQ(ComputeEaster(2008), Date(2008, 3, 23));
    EXPECT_EQ(ComputeEaster(2011), Date(2011, 4, 24));
    EXPECT_EQ(ComputeEaster(1818), Date(1818, 3, 22)); // earliest possible
    EXPECT_EQ(ComputeEaster(2285), Date(2285, 3, 22));
    EXPECT_EQ(ComputeEaster(1943), Date(1943, 4, 25)); // latest possible
    EXPECT_EQ(ComputeEaster(2038), Date(2038, 4, 25));
    EXPECT_EQ(ComputeEaster(2024), Date(2024, 3, 31)); // Easter Monday in April
}

// Any 16-bit year, including ones no one should ask for, gives a valid Sunday in the
// Easter window rather than a malformed date.
TEST(ComputeEaster, EveryShortYearGivesASundayBetween22MarchAnd25April) {
    for (int y = -32767; y <= 32767; ++y) { // the range of std::chrono::year
        const auto easter = ComputeEaster(static_cast<std::int16_t>(y));
        ASSERT_TRUE(easter.ok()) << y;
        ASSERT_EQ(static_cast<int>(easter.year()), y);
        ASSERT_EQ(chr::weekday{chr::sys_days{easter}}, chr::Sunday) << y;
        const auto md = easter.month() / easter.day();
        ASSERT_TRUE(md >= chr::March / 22 && md <= chr::April / 25) << y;
    }
}

struct DayCase {
    int year;
    unsigned month, day;
    bool red;
    const char* label;
};

constexpr DayCase kDays[] = {
    {2008, 1, 1, true, "Capodanno"},
    {2008, 1, 6, true, "Epifania"}, // a Sunday as well
    {2009, 1, 6, true, "Epifania"}, // a Tuesday
    {2008, 1, 2, false, ""},
    {2008, 2, 3, true, ""}, // a Sunday without a name
    {2008, 2, 14, false, ""},
    {2008, 3, 23, true, "Pasqua"},
    {2008, 3, 24, true, "Dell'Angelo"},
    {2008, 4, 25, true, "Festa della liberazione"},
    {2008, 4, 29, false, "S. Caterina da Siena Patr. d'Italia"},
    {2008, 4, 13, true, ""}, // Easter of another year is nothing special
    {2011, 4, 24, true, "Pasqua"},
    {2011, 4, 25, true, "Dell'Angelo"}, // Easter Monday wins over the Liberation
    {2038, 4, 25, true, "Pasqua"},
    {2038, 4, 26, true, "Dell'Angelo"},
    {2024, 3, 31, true, "Pasqua"},
    {2024, 4, 1, true, "Dell'Angelo"}, // Easter Monday in April after Easter in March
    {2016, 3, 27, true, "Pasqua"},
    {2016, 3, 28, true, "Dell'Angelo"},
    {2008, 5, 1, true, "Festa del lavoro"},
    {2008, 6, 2, true, "Festa della Repubblica"},
    {2008, 7, 11, false, "S. Benedetto da Norcia Patr. d'Europa"},
    {2010, 7, 11, true, "S. Benedetto da Norcia Patr. d'Europa"}, // a Sunday stays red
    {2008, 8, 15, true, "Assunzione S. Vergine"},
    {2008, 10, 4, false, "S. Francesco d'Assisi Patrono d'Italia"},
    {2008, 11, 1, true, "Tutti i Santi"},
    {2008, 11, 2, true, "Defunti"}, // a Sunday
    {2009, 11, 2, false, "Defunti"},
    {2008, 12, 8, true, "Immacolata Concezione"},
    {2008, 12, 13, false, "S. Lucia"},
    {2008, 12, 25, true, "Natale"},
    {2008, 12, 26, true, "S. Stefano"},
    {2008, 12, 31, false, "S. Silvestro papa"},
    {2008, 12, 30, false, ""},
    {2008, 9, 14, true, ""},
};

TEST(ClassifyDay, NamedDaysEasterAndSundays) {
    for (const DayCase& c : kDays) {
        const DayMark mark = Classify(Date(c.year, c.month, c.day));
        EXPECT_EQ(mark.IsRedDay, c.red) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(mark.DayLabel, c.label) << c.year << "-" << c.month << "-" << c.day;
    }
}

// Over whole years: exactly the Sundays and the red rows are red, and a date is never
// named "Pasqua" unless it is the job's Easter Sunday.
TEST(ClassifyDay, RedDaysOfWholeYears) {
    for (int y : {2008, 2011, 2024, 2038}) {
        const auto easter = ComputeEaster(static_cast<std::int16_t>(y));
        const auto monday = chr::year_month_day{chr::sys_days{easter} + chr::days{1}};
        int red = 0;
        int sundays = 0;
        for (chr::sys_days d{Date(y, 1, 1)}; d <= chr::sys_days{Date(y, 12, 31)};
             d += chr::days{1}) {
            const DayMark mark = ClassifyDay(d, easter, monday);
            red += mark.IsRedDay;
            sundays += chr::weekday{d} == chr::Sunday;
            EXPECT_EQ(mark.DayLabel == "Pasqua", chr::year_month_day{d} == easter);
            EXPECT_EQ(mark.DayLabel == "Dell'Angelo", chr::year_month_day{d} == monday);
        }
        int redWeekdays = 0; // red rows (Easter Sunday excluded) that are not Sundays
        for (auto [m, d] : {std::pair{1u, 1u},
                            {1u, 6u},
                            {4u, 25u},
                            {5u, 1u},
                            {6u, 2u},
                            {8u, 15u},
                            {11u, 1u},
                            {12u, 8u},
                            {12u, 25u},
                            {12u, 26u}}) {
            const auto date = Date(y, m, d);
            redWeekdays += chr::weekday{chr::sys_days{date}} != chr::Sunday && date != monday;
        }
        redWeekdays += 1; // Easter Monday
        // 4 October, a national holiday again from 2026.
        const auto francis = Date(y, 10, 4);
        redWeekdays += y >= 2026 && chr::weekday{chr::sys_days{francis}} != chr::Sunday;
        EXPECT_EQ(red, sundays + redWeekdays) << y;
    }
}

} // namespace
