#pragma once
// Dates of the four principal moon phases around a month (Meeus, Astronomical Formulae for
// Calculators, "Phases of the Moon").

#include "JulianDay.h"
#include "MoonPhase.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

struct MoonPhaseEntry {
    std::chrono::year_month_day PhaseDate; // Greenwich date of the phase
    double PhaseCode = 0;                  // 39 new, 41 first quarter, 35 full, 37 last quarter
};

struct MoonPhaseListType {
    std::int16_t count = 0;
    std::array<MoonPhaseEntry, 60> entries{}; // entries[0 .. count-1] are valid
};

// The shared list, rewritten by every computation.
extern MoonPhaseListType MoonPhaseList;

// Fills MoonPhaseList with the twelve principal phases of the three lunations that start
// at the new moon nearest the middle of the month before (year, month). The entries are in
// time order, on distinct dates. A month outside 1..12, or a year whose window does not fit
// the 16-bit lunation count (outside about -749..4548), leaves the list empty.
void ComputeMoonPhases(std::int16_t year, std::int16_t month);

// Lunation number of the middle of the month before (year, month), not yet rounded;
// NaN for a month outside 1..12.
double StartLunationEstimate(std::int16_t year, std::int16_t month);

// The first lunation of the window: the estimate rounded half to even. Empty when the window
// k .. k + 3 does not fit in 16 bits.
std::optional<std::int16_t> StartLunation(std::int16_t year, std::int16_t month);
