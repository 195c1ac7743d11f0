#pragma once
// Dates of the four principal moon phases around a month (Meeus, Astronomical Formulae for
// Calculators, phases of the moon).

#include <array>
#include <chrono>
#include <cstdint>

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
// at the new moon nearest the middle of the month before (year, month).
void ComputeMoonPhases(std::int16_t year, std::int16_t month);
