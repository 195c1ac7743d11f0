#include "LocalTime.h"

#include "ZoneFileCheck.h"

#include <date/tz.h>

#include <algorithm>
#include <exception>
#include <map>
#include <mutex>

namespace {

// Whether each zone's file was found well formed; the library reads a zone's file once, at
// the first question about it, so one look per zone and run is enough. Asked from several
// threads (events files are read in halves side by side).
bool ZoneFileIsSound(const date::time_zone& zone) {
    static std::mutex guard;
    static std::map<std::string, bool> checked;
    const std::lock_guard lock(guard);
    const std::string name(zone.name());
    auto found = checked.find(name);
    if (found == checked.end()) {
        found = checked.emplace(name, IsWellFormedZoneFile(ZoneFolder() + "/" + name)).first;
    }
    return found->second;
}

const date::time_zone* FindZone(const std::string& zone, std::string* error) {
    try {
        const date::time_zone* found = date::locate_zone(zone);
        if (ZoneFileIsSound(*found)) {
            return found;
        }
    } catch (const std::exception&) {
    }
    if (error) {
        *error = "fuso orario sconosciuto o database dei fusi orari non leggibile: " + zone;
    }
    return nullptr;
}

// The system's zone files list transitions up to 2037 and give the rule for later years in
// a form the library does not read. A later instant is therefore looked up at the same
// moment of a year from 2010 to 2037 that begins on the same weekday and has the same
// length: summer-time rules follow the calendar (last Sunday of March ...), so its offset
// is the one the zone's current rule gives.
constexpr int kLastListedYear = 2037;

std::chrono::sys_seconds WithinListedYears(std::chrono::sys_seconds instant) {
    namespace chr = std::chrono;
    const chr::sys_days day = chr::floor<chr::days>(instant);
    const chr::year year = chr::year_month_day{day}.year();
    if (static_cast<int>(year) <= kLastListedYear) {
        return instant;
    }
    const chr::sys_days newYear{year / chr::January / 1};
    const chr::weekday weekday{newYear};
    for (int candidate = kLastListedYear; candidate >= 2010; --candidate) {
        const chr::year other{candidate};
        const chr::sys_days otherNewYear{other / chr::January / 1};
        if (other.is_leap() == year.is_leap() && chr::weekday{otherNewYear} == weekday) {
            return instant - (newYear - otherNewYear);
        }
    }
    return instant; // not reached: every layout occurs within 28 years
}

} // namespace

std::optional<LocalTimeInfo> LocalTimeAt(const std::string& zone, std::chrono::sys_seconds instant,
                                         std::string* error) {
    const date::time_zone* found = FindZone(zone, error);
    if (!found) {
        return std::nullopt;
    }
    try {
        const std::chrono::sys_seconds asked = WithinListedYears(instant);
        const date::sys_info info = found->get_info(asked);
        LocalTimeInfo local{info.offset, info.save != std::chrono::minutes{0}, info.begin,
                            info.end};
        if (asked != instant) {
            // Told of the stand-in year: its span, moved back, holds within the asked year.
            namespace chr = std::chrono;
            const chr::year year = chr::year_month_day{chr::floor<chr::days>(instant)}.year();
            const chr::sys_seconds yearStart{chr::sys_days{year / chr::January / 1}};
            const chr::sys_seconds yearEnd{
                chr::sys_days{(year + chr::years{1}) / chr::January / 1}};
            local.from = std::max(info.begin + (instant - asked), yearStart);
            local.until = std::min(info.end + (instant - asked), yearEnd);
        }
        return local;
    } catch (const std::exception& failure) {
        if (error) {
            *error = "ora locale non disponibile per il fuso orario " + zone;
        }
        return std::nullopt;
    }
}

bool IsKnownTimeZone(const std::string& zone, std::string* error) {
    return FindZone(zone, error) != nullptr;
}
