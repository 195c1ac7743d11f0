/*
 * Turns a Julian day into a calendar date by Meeus's method, keeping every step in
 * JulianDayConversion; Date() then drops the day's fraction.
 */
#include "JulianDay.h"

#include <cmath>

namespace chr = std::chrono;

JulianDayConversion ConvertJulianDay(double jd) {
    JulianDayConversion c;
    const double J = jd + 0.5;
    c.Z = std::floor(J);
    c.r = J - std::trunc(J);
    if (c.Z < 2299161) {
        c.A = c.Z;
    } else {
        c.alpha = std::floor((c.Z - 1867216.25) / 36524.25);
        c.A = c.Z + 1 + c.alpha - std::floor(c.alpha / 4);
    }
    c.B = c.A + 1524;
    c.C = std::floor((c.B - 122.1) / 365.25);
    c.D = std::floor(365.25 * c.C);
    c.E = std::floor((c.B - c.D) / 30.6001);
    c.day = c.B - c.D - std::floor(30.6001 * c.E) + c.r;
    // Julian day 2436116.31 gives Z 2436116, r 0.81, alpha 15, A 2436129, B 2437653, C 6673, D
    // 2437313 and E 11, so day 4.81, month 10, year 1957.
    c.month = static_cast<int>(c.E < 13.5 ? c.E - 1 : c.E - 13);
    c.year = static_cast<int>(c.month > 2.5 ? c.C - 4716 : c.C - 4715);
    return c;
}

chr::year_month_day JulianDayConversion::Date() const {
    return chr::year{year} / chr::month{static_cast<unsigned>(month)} /
           chr::day{static_cast<unsigned>(std::floor(day))};
}
