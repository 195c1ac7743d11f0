#pragma once
// Length of the year, the range of usable years, and the month's moon-phase slots.

#include <array>
#include <cstdint>

// Years the calendar computes correctly: Gregorian grid, Gregorian moon dates, and a moon
// window that holds every phase of the month.
inline constexpr int kFirstUsableYear = 1583;
inline constexpr int kLastUsableYear = 2941;
bool IsUsableYear(long long year);

std::int16_t DaysInYear(std::int16_t year); // 365 or 366

struct MoonSlot {
    std::int16_t Day = 0;       // day of the month; 0 in an empty slot
    std::int16_t PhaseCode = 0; // 35 full, 37 last quarter, 39 new, 41 first quarter; 0 empty
};
using MoonSlots = std::array<MoonSlot, 5>;

// The principal moon phases that fall in the month, in time order.
MoonSlots MonthMoonPhases(std::int16_t month, std::int16_t year);
