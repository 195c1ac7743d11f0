#include "Saints.h"

#include "Holidays.h"
#include "Places.h"

#include <gtest/gtest.h>

namespace chr = std::chrono;

namespace {

chr::year_month_day Date(int y, unsigned m, unsigned d) {
    return chr::year{y} / chr::month{m} / chr::day{d};
}

std::string_view Saint(int y, unsigned m, unsigned d) {
    return SaintOfDay(chr::month{m}, chr::day{d}, chr::year{y});
}

PatronFeast Patron(std::string_view place) {
    const auto patron = PatronOf(place);
    EXPECT_TRUE(patron) << place;
    return patron.value_or(PatronFeast{});
}

// Days across the year, the turn of February into March in a leap and a common year, and the
// days that would fall into the wrong row if 29 February were counted in every year.
TEST(SaintOfDay, SampleOfDays) {
    struct Case {
        int year;
        unsigned month;
        unsigned day;
        std::string_view saint;
    };
    constexpr Case kCases[] = {
        {2026, 1, 1, "Maria SS. Madre di Dio"},
        {2026, 2, 28, "S. Romano"},
        {2024, 2, 29, "S. Augusto"},
        {2027, 2, 29, ""}, // a common year has no 29 February
        {2024, 3, 1, "S. Albino"},
        {2027, 3, 1, "S. Albino"},
        {2025, 4, 25, "S. Marco Evangelista"},
        {2025, 6, 29, "SS. Pietro e Paolo"},
        {2025, 8, 15, "Assunzione di Maria"},
        {2024, 12, 31, "S. Silvestro"},
        {2027, 12, 31, "S. Silvestro"},
        {2025, 4, 31, ""},
        {2025, 13, 1, ""},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(Saint(c.year, c.month, c.day), c.saint)
            << c.year << "-" << c.month << "-" << c.day;
}

// Every day of a leap and of a common year has a name.
TEST(SaintOfDay, EveryDayHasAName) {
    for (const int y : {2024, 2027}) {
        const chr::sys_days first{Date(y, 1, 1)};
        for (chr::sys_days day = first; day < chr::sys_days{Date(y + 1, 1, 1)};
             day += chr::days{1}) {
            const chr::year_month_day date{day};
            EXPECT_FALSE(SaintOfDay(date.month(), date.day(), date.year()).empty())
                << static_cast<unsigned>(date.month()) << "-" << static_cast<unsigned>(date.day());
        }
    }
}

// The patron table and the place list name the same places, so that any place the person can
// choose has its feast.
TEST(PatronOf, EveryBuiltInPlaceAndNoOther) {
    for (const BuiltInPlace& place : ItalianProvincialCapitals()) {
        const auto patron = PatronOf(place.name);
        ASSERT_TRUE(patron) << place.name;
        EXPECT_EQ(patron->place, place.name);
        EXPECT_FALSE(patron->saint.empty()) << place.name;
    }
    EXPECT_EQ(PatronFeasts().size(), ItalianProvincialCapitals().size());
    EXPECT_FALSE(PatronOf("milano"));     // names as in the list, not as typed
    EXPECT_FALSE(PatronOf("45.46,9.19")); // coordinates have no patron
    EXPECT_EQ(Patron("Milano").saint, "S. Ambrogio");
    EXPECT_EQ(Patron("Forlì").place, "Forlì");
}

// The title follows the patron: one man, one woman or Our Lady, two or more saints.
TEST(PatronLabel, TitleAgreesWithThePatron) {
    struct Case {
        std::string_view place;
        std::string_view label;
    };
    constexpr Case kCases[] = {
        {"Milano", "S. Ambrogio, patrono"},
        {"Bari", "S. Nicola, patrono"}, // a man's name ending in -a
        {"Catania", "S. Agata, patrona"},
        {"Siracusa", "S. Lucia, patrona"},
        {"Matera", "Madonna della Bruna, patrona"},
        {"Roma", "SS. Pietro e Paolo, patroni"},
        {"Bolzano", "B. Arrigo da Bolzano, patrono"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(PatronLabel(Patron(c.place).saint), c.label) << c.place;
}

// Every moveable feast of the table for three years, worked out by hand from the weekday of
// the first of the month and, for Whit Monday, from Easter (20 April 2025, 5 April 2026,
// 28 March 2027).
TEST(PatronFeastDay, MoveableFeastsForThreeYears) {
    struct Case {
        std::string_view place;
        chr::year_month_day days[3]; // 2025, 2026, 2027
    };
    const Case kCases[] = {
        {"Andria", {Date(2025, 9, 21), Date(2026, 9, 20), Date(2027, 9, 19)}},
        {"Asti", {Date(2025, 5, 6), Date(2026, 5, 5), Date(2027, 5, 4)}},
        {"Barletta", {Date(2025, 7, 13), Date(2026, 7, 12), Date(2027, 7, 11)}},
        {"Bolzano", {Date(2025, 6, 9), Date(2026, 5, 25), Date(2027, 5, 17)}},
        {"Brindisi", {Date(2025, 9, 7), Date(2026, 9, 6), Date(2027, 9, 5)}},
        {"Reggio Calabria", {Date(2025, 9, 16), Date(2026, 9, 15), Date(2027, 9, 14)}},
        {"Tempio Pausania", {Date(2025, 8, 24), Date(2026, 8, 23), Date(2027, 8, 22)}},
        {"Trani", {Date(2025, 8, 3), Date(2026, 8, 2), Date(2027, 8, 1)}},
    };
    std::size_t moveable = 0;
    for (const PatronFeast& patron : PatronFeasts())
        moveable += patron.rule.kind != FeastKind::Fixed;
    EXPECT_EQ(moveable, std::size(kCases)) << "a moveable feast without a case here";
    for (const Case& c : kCases) {
        const PatronFeast patron = Patron(c.place);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(PatronFeastDay(patron, chr::year{2025 + i}), c.days[i]) << c.place;
    }
}

// The forms the table does not use yet: the last weekday of a month, a weekday after the same
// weekday (a week later, not the same day), and a weekday after the last one that spills into
// the next month.
TEST(PatronFeastDay, LastWeekdayAndStrictlyAfter) {
    struct Case {
        FeastRule rule;
        chr::year_month_day day;
    };
    const Case kCases[] = {
        {{FeastKind::NthWeekday, chr::October, {}, 0, chr::Sunday, {}}, Date(2025, 10, 26)},
        {{FeastKind::NthWeekday, chr::October, {}, 0, chr::Sunday, {}}, Date(2026, 10, 25)},
        {{FeastKind::WeekdayAfterNthWeekday, chr::September, {}, 2, chr::Saturday, chr::Saturday},
         Date(2026, 9, 19)},
        {{FeastKind::WeekdayAfterNthWeekday, chr::August, {}, 0, chr::Sunday, chr::Monday},
         Date(2027, 8, 30)},
        {{FeastKind::WeekdayAfterNthWeekday, chr::August, {}, 0, chr::Sunday, chr::Friday},
         Date(2026, 9, 4)},
    };
    for (const Case& c : kCases) {
        const PatronFeast patron{"", c.rule, ""};
        EXPECT_EQ(PatronFeastDay(patron, c.day.year()), c.day)
            << static_cast<int>(c.day.year()) << "-" << static_cast<unsigned>(c.day.month());
    }
}

// Fixed feasts keep their day whatever the year; two of them fall on national holidays, which
// keep their own label and colour.
TEST(PatronFeastDay, FixedFeastsAndNationalHolidays) {
    EXPECT_EQ(PatronFeastDay(Patron("Milano"), chr::year{2026}), Date(2026, 12, 7));
    struct Case {
        std::string_view place;
        chr::year_month_day day;
        std::string_view holiday;
    };
    const Case kCases[] = {
        {"Venezia", Date(2026, 4, 25), "Festa della liberazione"},
        {"Biella", Date(2027, 12, 26), "S. Stefano"},
    };
    for (const Case& c : kCases) {
        const auto day = PatronFeastDay(Patron(c.place), c.day.year());
        EXPECT_EQ(day, c.day) << c.place;
        const auto easter = ComputeEaster(static_cast<std::int16_t>(static_cast<int>(day.year())));
        const DayMark mark = ClassifyDay(day, easter, chr::sys_days{easter} + chr::days{1});
        EXPECT_TRUE(mark.IsRedDay) << c.place;
        EXPECT_EQ(mark.DayLabel, c.holiday) << c.place;
    }
}

// Every feast falls in a real day for years well before and after today's calendars, and the
// rules by month stay in their month.
TEST(PatronFeastDay, EveryFeastIsARealDayInItsMonth) {
    for (const PatronFeast& patron : PatronFeasts()) {
        for (int y = 1900; y <= 2100; ++y) {
            const auto day = PatronFeastDay(patron, chr::year{y});
            ASSERT_TRUE(day.ok()) << patron.place << " " << y;
            if (patron.rule.kind == FeastKind::Fixed || patron.rule.kind == FeastKind::NthWeekday) {
                ASSERT_EQ(day.month(), patron.rule.month) << patron.place << " " << y;
            }
        }
    }
}

} // namespace
