/*
 * Turns a place's coordinates and time zone into the sun box's four texts. For the 1st, 10th and
 * 20th of a month it finds local noon as a universal instant, asks SunriseSunset for that day's
 * events and writes both as local clock times. LocalTimeAt supplies every offset and the
 * summer-time flag. Any failed lookup makes the whole result nothing.
 */
#include "PlaceSunTimes.h"

#include "SunRiseSet.h"

#include <chrono>
#include <cmath>

namespace chr = std::chrono;

namespace {

constexpr const char* kSeparator = "       "; // seven blanks, as in the fixed table
constexpr const char* kNoTime = "--:--";

// The universal instant of 12:00 local time on `day`.
std::optional<chr::sys_seconds> LocalNoon(chr::sys_days day, const std::string& zone,
                                          std::string* error) {
    // The day's 12:00 is taken as if it were universal time and then shifted back by the zone's
    // offset: at +1 h this gives 11:00 universal.
    const chr::sys_seconds noon = day + chr::hours{12};
    const auto info = LocalTimeAt(zone, noon, error);
    if (!info) {
        return std::nullopt;
    }
    return noon - info->offset;
}

// "H:MM" of `instant` in the zone's local time, rounded to the nearest minute.
std::optional<std::string> ClockTime(const std::optional<SunInstant>& instant,
                                     const std::string& zone, std::string* error) {
    if (!instant) {
        return kNoTime;
    }
    const double seconds = instant->time_since_epoch().count();
    const auto info = LocalTimeAt(
        zone, chr::sys_seconds{chr::seconds{static_cast<long long>(std::floor(seconds))}}, error);
    if (!info) {
        return std::nullopt;
    }
    const double local = seconds + static_cast<double>(info->offset.count());
    // Rounds half up. For example, 6:29:30 local is 389.5 minutes; adding 0.5 and flooring gives
    // 390, printed as "6:30". The double modulo folds any total, negative ones included, into 0 ..
    // 1439.
    const long long minutes = static_cast<long long>(std::floor(local / 60 + 0.5));
    const long long ofDay = ((minutes % 1440) + 1440) % 1440;
    const long long m = ofDay % 60;
    return std::to_string(ofDay / 60) + (m < 10 ? ":0" : ":") + std::to_string(m);
}

} // namespace

std::optional<SunTimes> SunTimesForPlace(std::int16_t year, unsigned month, const SunPlace& place,
                                         std::string* error) {
    // A month outside 1 .. 12 gives nothing and leaves `error` unset.
    if (month < 1 || month > 12) {
        return std::nullopt;
    }
    SunTimes times;
    constexpr unsigned kDays[] = {1, 10, 20};
    std::optional<chr::sys_seconds> noon;
    for (std::size_t i = 0; i < 3; ++i) {
        const chr::sys_days day{chr::year{year} / chr::month{month} / chr::day{kDays[i]}};
        noon = LocalNoon(day, place.timeZone, error);
        if (!noon) {
            return std::nullopt;
        }
        const SunEvents events = SunriseSunset(SunInstant{*noon}, place.latitude, place.longitude);
        const auto rise = ClockTime(events.sunrise, place.timeZone, error);
        const auto set = ClockTime(events.sunset, place.timeZone, error);
        if (!rise || !set) {
            return std::nullopt;
        }
        times[i] = *rise + kSeparator + *set;
    }
    // After the loop, `noon` holds noon of the 20th, and that instant's zone data choose the
    // label.
    const auto twentieth = LocalTimeAt(place.timeZone, *noon, error);
    if (!twentieth) {
        return std::nullopt;
    }
    times[3] = twentieth->summerTime ? "ora legale" : "ora solare";
    return times;
}
