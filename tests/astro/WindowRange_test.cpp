#include "Luna.h"

#include <gtest/gtest.h>

namespace chr = std::chrono;

namespace {

chr::year_month_day PhaseDateOf(double k) {
    return ConvertJulianDay(CalculatePhase(k).Jd).Date();
}

// The window k .. k + 2.75 holds every phase of the month when the phase just before it
// falls before the month's first day and the one just after it after the month's last day.
struct WindowFit {
    bool losesEarlyPhase;
    bool losesLatePhase;
};

WindowFit FitOfWindow(int year, int month) {
    const std::optional<std::int16_t> start =
        StartLunation(static_cast<std::int16_t>(year), static_cast<std::int16_t>(month));
    const chr::year_month_day first = chr::year{year} / month / 1;
    const chr::year_month_day last = chr::year{year} / month / chr::last;
    return {PhaseDateOf(*start - 0.25) >= first, PhaseDateOf(*start + 3) <= last};
}

} // namespace

// 1583..2941: the Gregorian years in which the window, advancing 12.3685 lunations a year,
// still holds every phase of every month.
TEST(MoonPhaseWindow, HoldsEveryPhaseOfEveryMonthOfTheUsableYears) {
    for (int year = 1583; year <= 2941; ++year) {
        for (int month = 1; month <= 12; ++month) {
            const WindowFit fit = FitOfWindow(year, month);
            EXPECT_FALSE(fit.losesEarlyPhase) << year << '/' << month;
            EXPECT_FALSE(fit.losesLatePhase) << year << '/' << month;
        }
    }
}

TEST(MoonPhaseWindow, March2942LosesItsFirstPhase) {
    const std::int16_t start = *StartLunation(2942, 3);
    EXPECT_EQ(PhaseDateOf(start - 0.25), chr::year{2942} / 3 / 1);
    EXPECT_TRUE(FitOfWindow(2942, 3).losesEarlyPhase);
}
