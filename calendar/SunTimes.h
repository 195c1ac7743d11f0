#pragma once
// Sunrise and sunset clock times of one fixed place, and the clock-time label.

#include <array>
#include <string>

// [0] the 1st, [1] the 10th, [2] the 20th of the month as "H:MM" + seven blanks + "H:MM";
// [3] "ora legale" (April .. October) or "ora solare".
using SunTimes = std::array<std::string, 4>;

SunTimes SunTimesForMonth(unsigned month); // month 1 .. 12
