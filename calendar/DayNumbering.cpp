/*
 * Checks a year against the usable range and counts the days of a year.
 */
#include "DayNumbering.h"

#include <chrono>

namespace chr = std::chrono;

bool IsUsableYear(long long year) {
    return year >= kFirstUsableYear && year <= kLastUsableYear;
}

std::int16_t DaysInYear(std::int16_t year) {
    const chr::year y{year};
    // The span from 1 January to 31 December is 364 or 365 days, hence the added one.
    const auto days = chr::sys_days{y / chr::December / 31} - chr::sys_days{y / chr::January / 1};
    return static_cast<std::int16_t>(days.count() + 1);
}
