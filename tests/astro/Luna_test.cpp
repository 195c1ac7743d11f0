/*
 * Tests moon-phase reckoning, where a lunation number k moves in quarter steps and its fractional
 * part picks the phase. StartLunation picks the first k from an estimate for the month before,
 * CalculatePhase turns k into a Julian day and ConvertJulianDay turns that into a calendar date.
 * ComputeMoonPhases fills the global MoonPhaseList with twelve consecutive phases, or leaves it
 * empty, and the Computed helper copies that global list out. Worked values are checked step by
 * step, along with negative k before 1900, out-of-range months and years, and agreement within a
 * day with a reference reckoning over two centuries.
 */
#include "Luna.h"

#include "PhaseReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <vector>

namespace chr = std::chrono;

namespace {

// The defaulted == lets whole vectors of phases be compared in one expectation.
struct Phase {
    chr::year_month_day date;
    double code;
    bool operator==(const Phase&) const = default;
};

// Prints a failing entry as year-month-day/code.
std::ostream& operator<<(std::ostream& os, const Phase& p) {
    return os << static_cast<int>(p.date.year()) << '-' << static_cast<unsigned>(p.date.month())
              << '-' << static_cast<unsigned>(p.date.day()) << '/' << p.code;
}

std::vector<Phase> Computed(int year, int month) {
    ComputeMoonPhases(static_cast<std::int16_t>(year), static_cast<std::int16_t>(month));
    std::vector<Phase> list;
    // Only the first count entries are current; a refused computation leaves count 0, which gives
    // an empty vector.
    for (int i = 0; i < MoonPhaseList.count; ++i) {
        list.push_back({MoonPhaseList.entries[i].PhaseDate, MoonPhaseList.entries[i].PhaseCode});
    }
    return list;
}

// A window also spans the months before and after, so the phases are filtered down to one month.
std::vector<Phase> InMonth(const std::vector<Phase>& list, int year, int month) {
    std::vector<Phase> inMonth;
    for (const Phase& p : list) {
        if (p.date.year() == chr::year{year} && p.date.month() == chr::month(month)) {
            inMonth.push_back(p);
        }
    }
    return inMonth;
}

chr::year_month_day PhaseDateOf(double k) {
    return ConvertJulianDay(CalculatePhase(k).Jd).Date();
}

// The values PhaseGlyphCode returns for the four phases, kept as doubles to match PhaseCode.
constexpr double kNew = 39, kFirst = 41, kFull = 35, kLast = 37;

} // namespace

TEST(StartLunation, RoundsTheEstimateForTheMonthBefore) {
    struct Case {
        int year, month;
        double estimate;
        int start;
    };
    // Rounding is to the nearest integer for either sign: 1335.26 gives 1335, 1310.53 gives 1311
    // and -0.53 gives -1.
    const Case cases[] = {
        {2008, 1, 1335.26, 1335}, // from December 2007
        {2006, 1, 1310.53, 1311}, // from December 2005
        {1900, 1, -0.53, -1},     // from December 1899
    };
    for (const Case& c : cases) {
        const auto year = static_cast<std::int16_t>(c.year);
        const auto month = static_cast<std::int16_t>(c.month);
        EXPECT_NEAR(StartLunationEstimate(year, month), c.estimate, 0.005) << c.year;
        EXPECT_EQ(StartLunation(year, month), c.start) << c.year;
    }
}

// The new moon of January 2008, k = 1336, step by step.
TEST(CalculatePhase, WorkedNewMoonOfJanuary2008) {
    // T is k / 1236.85: 1336 / 1236.85 ≈ 1.0801633. Jd is MeanJd plus Correction: 2454473.62569 +
    // 0.35874 = 2454473.98443.
    const PhaseCalculation p = CalculatePhase(1336);
    EXPECT_NEAR(p.T, 1.0801633, 5e-8);
    EXPECT_NEAR(p.M, 3.9799, 5e-5);
    EXPECT_NEAR(p.MPrime, 237.4404, 5e-5);
    EXPECT_NEAR(p.F, 317.0911, 5e-5);
    EXPECT_NEAR(p.MeanJd, 2454473.62569, 5e-6);
    EXPECT_NEAR(p.Correction, 0.35874, 5e-6);
    EXPECT_NEAR(p.Jd, 2454473.98443, 5e-6);
    EXPECT_EQ(PhaseGlyphCode(1336), kNew);
}

// The quarter adjustment moves a first quarter later and a last quarter earlier; before 1900
// the fraction of k is negative and counts from the other end of the lunation.
TEST(CalculatePhase, QuarterAdjustmentForEitherSignOfK) {
    // For negative k the fraction counts back from the next integer, so -0.75 = -1 + 0.25 acts as
    // a first quarter (+1) and -0.25 as a last quarter (-1).
    const std::pair<double, int> cases[] = {
        {1336.25, +1}, {1336.75, -1}, {1336, 0},   {1336.5, 0}, {-0.75, +1},
        {-0.25, -1},   {-1.75, +1},   {-1.25, -1}, {-0.5, 0},   {-1, 0},
    };
    for (const auto& [k, sign] : cases) {
        const double adjustment = CalculatePhase(k).QuarterAdjustment;
        // (a > 0) - (a < 0) reduces the adjustment to its sign: -1, 0 or +1.
        EXPECT_EQ((adjustment > 0) - (adjustment < 0), sign) << k;
    }
}

TEST(ConvertJulianDay, WorkedNewMoonOfJanuary2008) {
    // Z = floor(2454473.98443 + 0.5) = 2454474 with r = 0.48443. alpha = floor((Z - 1867216.25) /
    // 36524.25) = 16, A = Z + 1 + 16 - 4 = 2454487 and B = A + 1524. C = floor((B - 122.1) /
    // 365.25) = 6723, D = floor(365.25 * C) = 2455575 and E = floor(436 / 30.6001) = 14. day = 436
    // - 428 + r = 8.48443, and E = 14 gives January 2008.
    const JulianDayConversion c = ConvertJulianDay(2454473.98443);
    EXPECT_EQ(c.Z, 2454474);
    EXPECT_NEAR(c.r, 0.48443, 1e-9);
    EXPECT_EQ(c.alpha, 16);
    EXPECT_EQ(c.A, 2454487);
    EXPECT_EQ(c.B, 2456011);
    EXPECT_EQ(c.C, 6723);
    EXPECT_EQ(c.D, 2455575);
    EXPECT_EQ(c.E, 14);
    EXPECT_NEAR(c.day, 8.48443, 1e-9);
    EXPECT_EQ(c.Date(), chr::year{2008} / 1 / 8);
}

TEST(ConvertJulianDay, GregorianFromOctober1582AndJulianBefore) {
    struct Case {
        double jd;
        chr::year_month_day date;
    };
    // 2299160.5 gives Z = 2299161, the first day with the Gregorian correction; 2299159.5 gives Z
    // = 2299160, where A stays Z, so the Julian calendar applies.
    const Case cases[] = {
        {2436116.31, chr::year{1957} / 10 / 4}, // Meeus's example, 1957 October 4.81
        {2299160.5, chr::year{1582} / 10 / 15}, // first Gregorian day
        {2299159.5, chr::year{1582} / 10 / 4},  // last Julian day
        {1842713.0, chr::year{333} / 1 / 27},   // Meeus's example, Julian calendar
        {2451544.5, chr::year{2000} / 1 / 1},   {2451604.4, chr::year{2000} / 2 / 29},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConvertJulianDay(c.jd).Date(), c.date) << c.jd;
    }
}

TEST(PhaseGlyphCode, FollowsThePlaceWithinTheLunationForEitherSign) {
    const std::pair<double, double> cases[] = {
        {1336, kNew},    {1336.25, kFirst}, {1336.5, kFull}, {1336.75, kLast}, {-1, kNew},
        {-0.75, kFirst}, {-0.5, kFull},     {-0.25, kLast},  {-2.75, kFirst},  {0, kNew},
    };
    // -2.75 = -3 + 0.25 is a first quarter, just as -0.75 is.
    for (const auto& [k, code] : cases) {
        EXPECT_EQ(PhaseGlyphCode(k), code) << k;
    }
}

TEST(ComputeMoonPhases, January2008RunsFromDecemberNewMoonToFebruaryLastQuarter) {
    // The window opens with the previous month's new moon and runs twelve phases, three lunations,
    // into the next month.
    const std::vector<Phase> expected = {
        {chr::year{2007} / 12 / 9, kNew},   {chr::year{2007} / 12 / 17, kFirst},
        {chr::year{2007} / 12 / 24, kFull}, {chr::year{2007} / 12 / 31, kLast},
        {chr::year{2008} / 1 / 8, kNew},    {chr::year{2008} / 1 / 15, kFirst},
        {chr::year{2008} / 1 / 22, kFull},  {chr::year{2008} / 1 / 30, kLast},
        {chr::year{2008} / 2 / 7, kNew},    {chr::year{2008} / 2 / 14, kFirst},
        {chr::year{2008} / 2 / 21, kFull},  {chr::year{2008} / 2 / 29, kLast},
    };
    EXPECT_EQ(Computed(2008, 1), expected);
}

TEST(ComputeMoonPhases, WindowMayBeginAtTheTurnOfTheMonth) {
    struct Case {
        int year, month;
        Phase first;
    };
    const Case cases[] = {
        {2006, 1, {chr::year{2005} / 12 / 31, kNew}},
        {2024, 12, {chr::year{2024} / 12 / 1, kNew}}, // the first day of the month itself
    };
    for (const Case& c : cases) {
        const std::vector<Phase> list = Computed(c.year, c.month);
        ASSERT_EQ(list.size(), 12u);
        EXPECT_EQ(list.front(), c.first) << c.year << '/' << c.month;
    }
}

TEST(ComputeMoonPhases, HoldsEveryPhaseOfTheMonth) {
    struct Case {
        int year, month;
        std::vector<std::pair<unsigned, double>> phases; // day, code
    };
    // A month can hold five phases, e.g. two first quarters in August 2006.
    const Case cases[] = {
        {2008, 1, {{8, kNew}, {15, kFirst}, {22, kFull}, {30, kLast}}},
        {2006, 8, {{2, kFirst}, {9, kFull}, {16, kLast}, {23, kNew}, {31, kFirst}}},
        {2007, 6, {{1, kFull}, {8, kLast}, {15, kNew}, {22, kFirst}, {30, kFull}}},
        {2007, 12, {{1, kLast}, {9, kNew}, {17, kFirst}, {24, kFull}, {31, kLast}}},
        {2008, 8, {{1, kNew}, {8, kFirst}, {16, kFull}, {23, kLast}, {30, kNew}}},
    };
    for (const Case& c : cases) {
        std::vector<Phase> expected;
        for (const auto& [day, code] : c.phases) {
            expected.push_back({chr::year{c.year} / c.month / day, code});
        }
        EXPECT_EQ(InMonth(Computed(c.year, c.month), c.year, c.month), expected)
            << c.year << '/' << c.month;
    }
}

// About 23:32 UT: the date stays the Greenwich one, in both windows that hold it.
TEST(ComputeMoonPhases, LateNewMoonOfDecember2023KeepsItsDate) {
    const Phase newMoon{chr::year{2023} / 12 / 12, kNew};
    // The new moon is found in both windows, and exactly one phase falls between 11 and 13
    // December, so no copy lands on a neighbouring date.
    for (const auto& [year, month] : {std::pair{2023, 12}, std::pair{2024, 1}}) {
        const std::vector<Phase> list = Computed(year, month);
        EXPECT_NE(std::find(list.begin(), list.end(), newMoon), list.end()) << year;
        EXPECT_EQ(std::count_if(list.begin(), list.end(),
                                [](const Phase& p) {
                                    return p.date >= chr::year{2023} / 12 / 11 &&
                                           p.date <= chr::year{2023} / 12 / 13;
                                }),
                  1)
            << year;
    }
}

TEST(ComputeMoonPhases, NegativeLunationsBefore1900) {
    // Negative k still gives correct dates: -0.75 is the first quarter of December 1899.
    EXPECT_EQ(PhaseDateOf(-0.75), chr::year{1899} / 12 / 9);
    EXPECT_EQ(PhaseDateOf(-0.25), chr::year{1899} / 12 / 25);
    // For January 1900 the window starts at k = -1, so entries 0 to 3 are k = -1 to -0.25 and
    // entry 4 is k = 0.
    const std::vector<Phase> list = Computed(1900, 1);
    ASSERT_EQ(list.size(), 12u);
    EXPECT_EQ(list[1], (Phase{chr::year{1899} / 12 / 9, kFirst}));
    EXPECT_EQ(list[3], (Phase{chr::year{1899} / 12 / 25, kLast}));
    // k = 0, the new moon that opens the numbering.
    EXPECT_EQ(list[4], (Phase{chr::year{1900} / 1 / 1, kNew}));
}

TEST(ComputeMoonPhases, EachComputationStartsFromAnEmptyList) {
    // The global list is filled with 60 stale entries, all with one date and the wrong code, to
    // show that a computation starts from count 0 rather than appending.
    MoonPhaseList.count = 60;
    for (MoonPhaseEntry& e : MoonPhaseList.entries) {
        e = {chr::year{2008} / 2 / 14, kNew};
    }
    const std::vector<Phase> january = Computed(2008, 1);
    ASSERT_EQ(january.size(), 12u);
    const std::vector<Phase> february = Computed(2008, 2);
    ASSERT_EQ(february.size(), 12u);
    EXPECT_GT(february.front().date, chr::year{2008} / 1 / 1);
    // No January phase earlier than February's window may show up in February's list.
    for (const Phase& p : january) {
        if (p.date < february.front().date) {
            EXPECT_EQ(std::find(february.begin(), february.end(), p), february.end()) << p;
        }
    }
}

TEST(ComputeMoonPhases, LeavesTheListEmptyWhenTheWindowCannotBeCounted) {
    struct Case {
        int year, month;
        bool computed;
    };
    const Case cases[] = {
        {2008, 0, false},   {2008, 13, false}, {2008, -1, false},
        {4549, 1, true},    {4549, 2, false}, // the window's end k + 3 leaves 16 bits
        {-750, 10, true},   {-750, 9, false}, // the start k leaves 16 bits
        {32767, 12, false},
    };
    for (const Case& c : cases) {
        // The list is filled first, so a refused window must clear it, not leave the previous
        // result.
        Computed(2008, 1);
        EXPECT_EQ(Computed(c.year, c.month).size(), c.computed ? 12u : 0u)
            << c.year << '/' << c.month;
    }
}

// Every window holds twelve consecutive phases on distinct dates, each within a day of the
// same phase reckoned with the full theory of Astronomical Algorithms.
TEST(ComputeMoonPhases, AgreesWithChapter49From1900To2100) {
    // Maps a phase code to its fraction of the lunation, as the reference's k lookup expects.
    auto fraction = [](double code) {
        return code == kNew ? 0.0 : code == kFirst ? 0.25 : code == kFull ? 0.5 : 0.75;
    };
    // Sums the day differences within the target month; the sum is recorded as a property, not
    // asserted.
    int offByOne = 0;
    for (int year = 1900; year <= 2100; ++year) {
        for (int month = 1; month <= 12; ++month) {
            const std::vector<Phase> list = Computed(year, month);
            ASSERT_EQ(list.size(), 12u) << year << '/' << month;
            double previousK = 0;
            for (std::size_t i = 0; i < list.size(); ++i) {
                const chr::sys_days day{list[i].date};
                const double k = reference::NearestK(day, fraction(list[i].code));
                const chr::sys_days reckoned = reference::DayOf(reference::TruePhaseJde(k));
                const auto difference = std::abs((reckoned - day).count());
                ASSERT_LE(difference, 1) << list[i] << " in " << year << '/' << month;
                if (list[i].date.month() == chr::month(month)) {
                    offByOne += difference;
                }
                if (i > 0) {
                    // Consecutive entries must be exactly a quarter apart in k; quarters are exact
                    // binary fractions, so exact equality holds.
                    ASSERT_EQ(k, previousK + 0.25) << list[i] << " in " << year << '/' << month;
                }
                previousK = k;
            }
        }
    }
    RecordProperty("PhasesOneDayApart", offByOne);
}

// Meeus, Astronomical Algorithms, Example 49.a: the new moon of 1977 February.
TEST(PhaseReference, Example49a) {
    // Checks the reference reckoning itself against a worked value, to 1e-5 of a day.
    EXPECT_NEAR(reference::TruePhaseJde(-283), 2443192.65118, 1e-5);
}
