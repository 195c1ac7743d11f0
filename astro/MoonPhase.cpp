#include "MoonPhase.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979;
constexpr double kRadiansPerDegree = kPi / 180;

// Angles that grow with k are brought back into one turn; values of 360 or below, negative
// ones included, are left alone, since sine and cosine do not mind.
double ReduceAngle(double degrees) {
    if (degrees > 360) {
        degrees = (degrees / 360 - std::trunc(degrees / 360)) * 360;
    }
    return degrees;
}

// Periodic terms of a new or a full moon.
double NewOrFullMoonTerms(double T, double M, double Mp, double F) {
    using std::sin;
    return (0.1734 - 0.000393 * T) * sin(M) + 0.0021 * sin(2 * M) - 0.4068 * sin(Mp) +
           0.0161 * sin(2 * Mp) - 0.0004 * sin(3 * Mp) + 0.0104 * sin(2 * F) -
           0.0051 * sin(M + Mp) - 0.0074 * sin(M - Mp) + 0.0004 * sin(2 * F + M) -
           0.0004 * sin(2 * F - M) - 0.0006 * sin(2 * F + Mp) + 0.0010 * sin(2 * F - Mp) +
           0.0005 * sin(M + 2 * Mp);
}

// Periodic terms of a first or a last quarter, before the quarter adjustment.
double QuarterTerms(double T, double M, double Mp, double F) {
    using std::sin;
    return (0.1721 - 0.0004 * T) * sin(M) + 0.0021 * sin(2 * M) - 0.6280 * sin(Mp) +
           0.0089 * sin(2 * Mp) - 0.0004 * sin(3 * Mp) + 0.0079 * sin(2 * F) -
           0.0119 * sin(M + Mp) - 0.0047 * sin(M - Mp) + 0.0003 * sin(2 * F + M) -
           0.0004 * sin(2 * F - M) - 0.0006 * sin(2 * F + Mp) + 0.0021 * sin(2 * F - Mp) +
           0.0003 * sin(M + 2 * Mp) + 0.0004 * sin(M - 2 * Mp) - 0.0003 * sin(2 * M + Mp);
}

} // namespace

PhaseCalculation CalculatePhase(double k) {
    PhaseCalculation p;
    p.T = k / 1236.85;
    const double T2 = p.T * p.T;
    const double T3 = T2 * p.T;

    p.M = ReduceAngle(359.2242 + 29.10535608 * k - 0.0000333 * T2 - 0.00000347 * T3);
    p.MPrime = ReduceAngle(306.0253 + 385.81691806 * k + 0.0107306 * T2 + 0.00001236 * T3);
    p.F = ReduceAngle(21.2964 + 390.67050646 * k - 0.0016528 * T2 - 0.00000239 * T3);
    const double M = p.M * kRadiansPerDegree;
    const double Mp = p.MPrime * kRadiansPerDegree;
    const double F = p.F * kRadiansPerDegree;

    p.MeanJd = 2415020.75933 + 29.53058868 * k + 0.0001178 * T2 - 0.000000155 * T3 +
               0.00033 * std::sin((166.56 + 132.87 * p.T - 0.009173 * T2) * kRadiansPerDegree);

    // The fraction keeps the sign of k: the first quarter of lunation -1 is k = -0.75.
    const double q = k - std::trunc(k);
    p.Jd = p.MeanJd;
    if (q == 0 || q == 0.5 || q == -0.5) {
        p.Correction = NewOrFullMoonTerms(p.T, M, Mp, F);
        p.Jd += p.Correction;
    } else {
        const double terms = QuarterTerms(p.T, M, Mp, F);
        p.Jd += terms;
        if ((q == 0.25 && k >= 0) || (q == -0.75 && k < 0)) {
            p.QuarterAdjustment = 0.0028 - 0.0004 * std::cos(M) + 0.0003 * std::cos(Mp);
        } else if ((q == 0.75 && k >= 0) || (q == -0.25 && k < 0)) {
            p.QuarterAdjustment = -0.0028 + 0.0004 * std::cos(M) - 0.0003 * std::cos(Mp);
        }
        p.Jd += p.QuarterAdjustment;
        p.Correction = terms + p.QuarterAdjustment;
    }
    return p;
}

double PhaseGlyphCode(double k) {
    const double position = k - std::floor(k);
    if (position == 0.25) {
        return 41;
    }
    if (position == 0.5) {
        return 35;
    }
    if (position == 0.75) {
        return 37;
    }
    return 39;
}
