#include "SunRiseSet.h"

#include <cmath>

// The Sun's position from the low-precision solar coordinates of Meeus, Astronomical
// Algorithms (2nd ed., 1998), chapter 25, and the equation of time of chapter 28 (formula
// 28.3), as the NOAA solar calculator uses them; the rise and set hour angle is that of
// chapter 15 (formula 15.1). Each event is found by iteration: the position is recomputed at
// the last estimate of the event until the time settles, which keeps the error of a day's
// change in declination out of the result.

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180;
constexpr double kUnixEpochJulianDay = 2440587.5;
constexpr double kJ2000 = 2451545.0;
constexpr double kSecondsPerDay = 86400;

struct SolarPosition {
    double declination = 0;    // radians
    double equationOfTime = 0; // minutes: apparent minus mean solar time
};

double JulianDay(SunInstant t) {
    return t.time_since_epoch().count() / kSecondsPerDay + kUnixEpochJulianDay;
}

SunInstant FromJulianDay(double jd) {
    return SunInstant{std::chrono::duration<double>{(jd - kUnixEpochJulianDay) * kSecondsPerDay}};
}

SolarPosition PositionAt(double jd) {
    const double T = (jd - kJ2000) / 36525; // Julian centuries from J2000.0
    // Geometric mean longitude, mean anomaly, eccentricity of the Earth's orbit (25.2-25.4).
    const double L0 = std::fmod(280.46646 + T * (36000.76983 + T * 0.0003032), 360) * kDegree;
    const double M = (357.52911 + T * (35999.05029 - 0.0001537 * T)) * kDegree;
    const double e = 0.016708634 - T * (0.000042037 + 0.0000001267 * T);
    // Equation of the centre, true and apparent longitude.
    const double C = std::sin(M) * (1.914602 - T * (0.004817 + 0.000014 * T)) +
                     std::sin(2 * M) * (0.019993 - 0.000101 * T) + std::sin(3 * M) * 0.000289;
    const double omega = (125.04 - 1934.136 * T) * kDegree;
    const double lambda = L0 + (C - 0.00569 - 0.00478 * std::sin(omega)) * kDegree;
    // Mean obliquity (22.2) corrected for the apparent position (25.8).
    const double epsilon0 =
        23 + (26 + (21.448 - T * (46.815 + T * (0.00059 - T * 0.001813))) / 60) / 60;
    const double epsilon = (epsilon0 + 0.00256 * std::cos(omega)) * kDegree;

    SolarPosition position;
    position.declination = std::asin(std::sin(epsilon) * std::sin(lambda));
    const double y = std::pow(std::tan(epsilon / 2), 2);
    const double E = y * std::sin(2 * L0) - 2 * e * std::sin(M) +
                     4 * e * y * std::sin(M) * std::cos(2 * L0) - 0.5 * y * y * std::sin(4 * L0) -
                     1.25 * e * e * std::sin(2 * M);
    position.equationOfTime = 4 * E / kDegree;
    return position;
}

// Julian day of the solar transit on the universal day that begins at `dayStart`.
double TransitOn(double dayStart, double longitude, const SolarPosition& position) {
    return dayStart + (720 - 4 * longitude - position.equationOfTime) / 1440;
}

// Hour angle of rise and set in days (a fraction of a turn); none when the Sun does not
// reach the rise altitude that day, or never leaves it.
std::optional<double> RiseHourAngle(double latitude, double declination) {
    const double phi = latitude * kDegree;
    const double cosH =
        (std::sin(kSunriseAltitudeDegrees * kDegree) - std::sin(phi) * std::sin(declination)) /
        (std::cos(phi) * std::cos(declination));
    if (!(cosH >= -1 && cosH <= 1)) {
        return std::nullopt;
    }
    return std::acos(cosH) / (2 * kPi);
}

// Rise (direction -1) or set (+1) near the transit on `dayStart`.
std::optional<double> EventNear(double dayStart, double transit, double latitude, double longitude,
                                int direction) {
    double estimate = transit;
    for (int i = 0; i < 6; ++i) {
        const SolarPosition position = PositionAt(estimate);
        const auto hourAngle = RiseHourAngle(latitude, position.declination);
        if (!hourAngle) {
            return std::nullopt;
        }
        const double next = TransitOn(dayStart, longitude, position) + direction * *hourAngle;
        const bool settled = std::abs(next - estimate) < 0.1 / kSecondsPerDay;
        estimate = next;
        if (settled) {
            break;
        }
    }
    return estimate;
}

} // namespace

SunEvents SunriseSunset(SunInstant localNoon, double latitude, double longitude) {
    SunEvents events;
    if (!(std::abs(latitude) <= 90) || !(std::abs(longitude) <= 180)) {
        return events;
    }
    const double noon = JulianDay(localNoon);
    // The universal day whose transit is nearest to the local noon.
    double dayStart = std::floor(noon - 0.5) + 0.5;
    double transit = TransitOn(dayStart, longitude, PositionAt(noon));
    if (transit - noon > 0.5) {
        dayStart -= 1;
    } else if (noon - transit > 0.5) {
        dayStart += 1;
    }
    transit = TransitOn(dayStart, longitude, PositionAt(TransitOn(dayStart, longitude, {})));
    transit = TransitOn(dayStart, longitude, PositionAt(transit));

    if (const auto rise = EventNear(dayStart, transit, latitude, longitude, -1)) {
        events.sunrise = FromJulianDay(*rise);
    }
    if (const auto set = EventNear(dayStart, transit, latitude, longitude, +1)) {
        events.sunset = FromJulianDay(*set);
    }
    return events;
}
