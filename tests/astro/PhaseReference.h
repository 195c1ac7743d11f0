#pragma once
// An independent, more precise reckoning of the moon's phases to check the calculator against:
// Meeus, Astronomical Algorithms (2nd ed., 1998), chapter 49 "Phases of the Moon", with all
// periodic terms and the fourteen planetary arguments (table 49.A, p. 351-352). Its lunation
// numbers count from the new moon of 2000 January 6; its result is in dynamical time, which
// differs from Universal Time by a few minutes at most over 1900..2100.

#include <chrono>
#include <cmath>

namespace reference {

enum class Phase { New, FirstQuarter, Full, LastQuarter };

inline double Radians(double degrees) {
    return degrees * 3.14159265358979323846 / 180;
}

// JDE of the true phase; k whole for a new moon, + 0.25, 0.5, 0.75 for the others.
inline double TruePhaseJde(double k) {
    using std::cos;
    using std::sin;
    const double T = k / 1236.85; // (49.3)
    const double T2 = T * T, T3 = T2 * T, T4 = T3 * T;
    double jde = 2451550.09766 + 29.530588861 * k + 0.00015437 * T2 - 0.000000150 * T3 +
                 0.00000000073 * T4;                    // (49.1)
    const double E = 1 - 0.002516 * T - 0.0000074 * T2; // (47.6)
    const double M = Radians(2.5534 + 29.10535670 * k - 0.0000014 * T2 - 0.00000011 * T3);
    const double Mp =
        Radians(201.5643 + 385.81693528 * k + 0.0107582 * T2 + 0.00001238 * T3 - 0.000000058 * T4);
    const double F =
        Radians(160.7108 + 390.67050284 * k - 0.0016118 * T2 - 0.00000227 * T3 + 0.000000011 * T4);
    const double Om = Radians(124.7746 - 1.56375588 * k + 0.0020672 * T2 + 0.00000215 * T3);

    const double fraction = k - std::floor(k);
    if (fraction == 0 || fraction == 0.5) {
        const bool isNew = fraction == 0;
        jde += (isNew ? -0.40720 : -0.40614) * sin(Mp) + (isNew ? 0.17241 : 0.17302) * E * sin(M) +
               (isNew ? 0.01608 : 0.01614) * sin(2 * Mp) +
               (isNew ? 0.01039 : 0.01043) * sin(2 * F) +
               (isNew ? 0.00739 : 0.00734) * E * sin(Mp - M) -
               (isNew ? 0.00514 : 0.00515) * E * sin(Mp + M) +
               (isNew ? 0.00208 : 0.00209) * E * E * sin(2 * M) - 0.00111 * sin(Mp - 2 * F) -
               0.00057 * sin(Mp + 2 * F) + 0.00056 * E * sin(2 * Mp + M) - 0.00042 * sin(3 * Mp) +
               0.00042 * E * sin(M + 2 * F) + 0.00038 * E * sin(M - 2 * F) -
               0.00024 * E * sin(2 * Mp - M) - 0.00017 * sin(Om) - 0.00007 * sin(Mp + 2 * M) +
               0.00004 * sin(2 * Mp - 2 * F) + 0.00004 * sin(3 * M) +
               0.00003 * sin(Mp + M - 2 * F) + 0.00003 * sin(2 * Mp + 2 * F) -
               0.00003 * sin(Mp + M + 2 * F) + 0.00003 * sin(Mp - M + 2 * F) -
               0.00002 * sin(Mp - M - 2 * F) - 0.00002 * sin(3 * Mp + M) + 0.00002 * sin(4 * Mp);
    } else {
        jde += -0.62801 * sin(Mp) + 0.17172 * E * sin(M) - 0.01183 * E * sin(Mp + M) +
               0.00862 * sin(2 * Mp) + 0.00804 * sin(2 * F) + 0.00454 * E * sin(Mp - M) +
               0.00204 * E * E * sin(2 * M) - 0.00180 * sin(Mp - 2 * F) -
               0.00070 * sin(Mp + 2 * F) - 0.00040 * sin(3 * Mp) - 0.00034 * E * sin(2 * Mp - M) +
               0.00032 * E * sin(M + 2 * F) + 0.00032 * E * sin(M - 2 * F) -
               0.00028 * E * E * sin(Mp + 2 * M) + 0.00027 * E * sin(2 * Mp + M) -
               0.00017 * sin(Om) - 0.00005 * sin(Mp - M - 2 * F) + 0.00004 * sin(2 * Mp + 2 * F) -
               0.00004 * sin(Mp + M + 2 * F) + 0.00004 * sin(Mp - 2 * M) +
               0.00003 * sin(Mp + M - 2 * F) + 0.00003 * sin(3 * M) +
               0.00002 * sin(2 * Mp - 2 * F) + 0.00002 * sin(Mp - M + 2 * F) -
               0.00002 * sin(3 * Mp + M);
        const double W = 0.00306 - 0.00038 * E * cos(M) + 0.00026 * cos(Mp) -
                         0.00002 * cos(Mp - M) + 0.00002 * cos(Mp + M) + 0.00002 * cos(2 * F);
        jde += fraction == 0.25 ? W : -W;
    }

    struct Argument {
        double coefficient, a0, a1;
    };
    constexpr Argument kPlanetary[] = {
        {0.000325, 299.77, 0.107408},  {0.000165, 251.88, 0.016321}, {0.000164, 251.83, 26.651886},
        {0.000126, 349.42, 36.412478}, {0.000110, 84.66, 18.206239}, {0.000062, 141.74, 53.303771},
        {0.000060, 207.14, 2.453732},  {0.000056, 154.84, 7.306860}, {0.000047, 34.52, 27.261239},
        {0.000042, 207.19, 0.121824},  {0.000040, 291.34, 1.844379}, {0.000037, 161.72, 24.198154},
        {0.000035, 239.56, 25.513099}, {0.000023, 331.55, 3.592518},
    };
    for (int i = 0; i < 14; ++i) {
        double argument = kPlanetary[i].a0 + kPlanetary[i].a1 * k;
        if (i == 0) {
            argument -= 0.009173 * T2;
        }
        jde += kPlanetary[i].coefficient * sin(Radians(argument));
    }
    return jde;
}

// Julian day 2440587.5 is 1970 January 1 at 0h, the epoch of sys_days.
inline std::chrono::sys_days DayOf(double jd) {
    return std::chrono::sys_days{std::chrono::days{static_cast<long>(std::floor(jd - 2440587.5))}};
}

inline double NoonJd(std::chrono::sys_days day) {
    return 2440588.0 + day.time_since_epoch().count();
}

// The lunation number, in this chapter's numbering, of the phase nearest to the given day.
inline double NearestK(std::chrono::sys_days day, double fraction) {
    return std::round((NoonJd(day) - 2451550.09766) / 29.530588861 - fraction) + fraction;
}

} // namespace reference
