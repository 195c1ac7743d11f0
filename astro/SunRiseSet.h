#pragma once
// Sunrise and sunset: the moments the Sun's upper limb crosses the horizon, with the standard
// refraction, at a place given by latitude and longitude.

#include <chrono>
#include <optional>

// Seconds of universal time with their fraction.
using SunInstant = std::chrono::sys_time<std::chrono::duration<double>>;

struct SunEvents {
    std::optional<SunInstant> sunrise; // none: the Sun stays above or below the horizon
    std::optional<SunInstant> sunset;
};

// The geometric altitude of the Sun's centre at rise and set: half a degree of the disc and
// 34' of refraction below the horizon.
inline constexpr double kSunriseAltitudeDegrees = -0.833;

// The sunrise and sunset of the day whose local noon is `localNoon`: those around the solar
// transit nearest to it. Latitude in degrees north (-90 .. 90), longitude in degrees east
// (-180 .. 180).
SunEvents SunriseSunset(SunInstant localNoon, double latitude, double longitude);
