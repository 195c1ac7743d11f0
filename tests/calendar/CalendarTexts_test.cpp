/*
 * Checks the Italian texts the pages draw from the date alone: weekday abbreviations, the zodiac
 * sign that begins on a given day, and each month's four note lines. Each test compares against
 * fixed strings, so any change of wording in CalendarTexts must be made here too.
 */
#include "CalendarTexts.h"

#include <gtest/gtest.h>

namespace chr = std::chrono;

namespace {

TEST(WeekdayAbbreviation, OneWeekAcrossTheLeapDay) {
    // 24 February 2008 is a Sunday; 29 February 2008 a Friday.
    const char* expected[] = {"Dom", "Lun", "Mar", "Mer", "Gio", "Ven", "Sab", "Dom"};
    // Starts on a Sunday and steps one day at a time for eight days, through the leap day into
    // March, so the list must wrap back to "Dom".
    chr::sys_days day{chr::year{2008} / chr::February / 24};
    for (const char* text : expected) {
        EXPECT_EQ(WeekdayAbbreviation(chr::year_month_day{day}), text);
        day += chr::days{1};
    }
    EXPECT_EQ(WeekdayAbbreviation(chr::year{2008} / chr::February / 29), "Ven");
}

TEST(ZodiacSignStarting, OnlyTheFirstDayOfEachPeriod) {
    struct Start {
        unsigned month, day;
        const char* name;
    };
    const Start starts[] = {
        {1, 20, "Acquario"}, {2, 20, "Pesci"},      {3, 20, "Ariete"},      {4, 21, "Toro"},
        {5, 21, "Gemelli"},  {6, 21, "Cancro"},     {7, 23, "Leone"},       {8, 23, "Vergine"},
        {9, 23, "Bilancia"}, {10, 23, "Scorpione"}, {11, 22, "Sagittario"}, {12, 22, "Capricorno"},
    };
    for (const Start& s : starts) {
        EXPECT_EQ(ZodiacSignStarting(s.month, s.day), s.name) << s.month;
    }
    int named = 0;
    // Months 0..13 and days 0..32 include values outside the calendar, so a count of exactly 12
    // proves that no other pair, valid or not, yields a name.
    for (unsigned m = 0; m <= 13; ++m) {
        for (unsigned d = 0; d <= 32; ++d) {
            named += !ZodiacSignStarting(m, d).empty();
        }
    }
    EXPECT_EQ(named, 12);
    // The day after a start and the day before one stay empty: only the first day of each period
    // is named.
    EXPECT_EQ(ZodiacSignStarting(3, 21), "");
    EXPECT_EQ(ZodiacSignStarting(4, 20), "");
}

TEST(MonthNotes, TextsInOrderAndEmptyPlaces) {
    using Notes = std::array<std::string, 4>;
    // Notes fill the four places in order, and the places that are not used hold empty strings, as
    // October's fourth does.
    EXPECT_EQ(MonthNotes(3),
              (Notes{"8 festa delle donne", "19 festa del pap\xC3\xA0", "21 inizio primavera",
                     "Ultima domenica del mese inizio ora legale (aggiungere un'ora "
                     "all'orologio)"}));
    EXPECT_EQ(
        MonthNotes(10),
        (Notes{"2 festa del nonno", "31 notte di Halloween",
               "Ultima domenica del mese fine ora legale (togliere un'ora all'orologio)", ""}));
    EXPECT_EQ(MonthNotes(1), Notes{});
    EXPECT_EQ(MonthNotes(2), (Notes{"14 S. Valentino: festa degli innamorati", "", "", ""}));
    EXPECT_EQ(MonthNotes(5), (Notes{"Seconda domenica: festa della mamma", "", "", ""}));
    EXPECT_EQ(MonthNotes(6), (Notes{"21 inizio estate", "", "", ""}));
    EXPECT_EQ(MonthNotes(9), (Notes{"23 inizio autunno", "", "", ""}));
    EXPECT_EQ(MonthNotes(11), (Notes{"4 giornata delle forze armate", "", "", ""}));
    EXPECT_EQ(MonthNotes(12), (Notes{"21 inizio inverno", "", "", ""}));
    for (unsigned m : {0u, 4u, 7u, 8u, 13u}) {
        EXPECT_EQ(MonthNotes(m), Notes{}) << m;
    }
}

} // namespace
