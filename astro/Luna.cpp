#include "Luna.h"

#include <cmath>
#include <limits>

namespace chr = std::chrono;

MoonPhaseListType MoonPhaseList;

namespace {

// Middle of each month, in days from the start of the year, divided by the tropical year of
// 365.242199 days. In the second table every count from February on is half a day later. The
// values are kept as printed, the last one included, which stands one unit above the rounded
// quotient in its last digit.
constexpr std::array<double, 12> kMonthFractionCommon = {
    0.0424375935815675, 0.123205916849712, 0.203974240117857, 0.287480472649328,
    0.3709867051808,    0.454492937712271, 0.537999170243743, 0.622874357406878,
    0.706380589938349,  0.789886822469821, 0.873393055001292, 0.956899287532764,
};
constexpr std::array<double, 12> kMonthFractionDivisibleBy4 = {
    0.0424375935815675, 0.124574871481376, 0.20534319474952,  0.288849427280992,
    0.372355659812463,  0.455861892343935, 0.539368124875406, 0.624243312038541,
    0.707749544570013,  0.791255777101484, 0.874762009632956, 0.958268242164428,
};

// Lunations in a tropical year (Meeus, "Phases of the Moon").
constexpr double kLunationsPerYear = 12.3685;

void Record(const chr::year_month_day& date, double code) {
    for (int i = MoonPhaseList.count; i >= 1; --i) {
        if (MoonPhaseList.entries[i - 1].PhaseDate == date) {
            return;
        }
    }
    if (MoonPhaseList.count == static_cast<std::int16_t>(MoonPhaseList.entries.size())) {
        return;
    }
    MoonPhaseList.entries[MoonPhaseList.count] = {date, code};
    ++MoonPhaseList.count;
}

} // namespace

double StartLunationEstimate(std::int16_t year, std::int16_t month) {
    if (month < 1 || month > 12) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    int refMonth = month - 1;
    int refYear = year;
    if (refMonth == 0) {
        refMonth = 12;
        refYear = year - 1;
    }
    // Century years count as divisible by 4 here, as in the Julian calendar.
    const auto& fractions = refYear % 4 == 0 ? kMonthFractionDivisibleBy4 : kMonthFractionCommon;
    return (refYear + fractions[refMonth - 1] - 1900) * kLunationsPerYear;
}

std::optional<std::int16_t> StartLunation(std::int16_t year, std::int16_t month) {
    // Halves go to the even neighbour under the default rounding mode, which nothing changes.
    const double k = std::nearbyint(StartLunationEstimate(year, month));
    if (!(k >= std::numeric_limits<std::int16_t>::min() &&
          k + 3 <= std::numeric_limits<std::int16_t>::max())) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(k);
}

void ComputeMoonPhases(std::int16_t year, std::int16_t month) {
    MoonPhaseList.count = 0;
    const std::optional<std::int16_t> start = StartLunation(year, month);
    if (!start) {
        return;
    }
    const auto kEnd = static_cast<std::int16_t>(*start + 3);
    // Quarter steps from a whole number are exact in double precision, so k meets kEnd.
    for (double k = *start; k != kEnd; k += 0.25) {
        Record(ConvertJulianDay(CalculatePhase(k).Jd).Date(), PhaseGlyphCode(k));
    }
}
