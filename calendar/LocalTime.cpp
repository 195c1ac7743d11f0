#include "LocalTime.h"

#include <date/tz.h>

#include <exception>

namespace {

const date::time_zone* FindZone(const std::string& zone, std::string* error) {
    try {
        return date::locate_zone(zone);
    } catch (const std::exception& failure) {
        if (error) {
            *error = "fuso orario sconosciuto o database dei fusi orari non leggibile: " + zone;
        }
        return nullptr;
    }
}

} // namespace

std::optional<LocalTimeInfo> LocalTimeAt(const std::string& zone, std::chrono::sys_seconds instant,
                                         std::string* error) {
    const date::time_zone* found = FindZone(zone, error);
    if (!found) {
        return std::nullopt;
    }
    try {
        const date::sys_info info = found->get_info(instant);
        return LocalTimeInfo{info.offset, info.save != std::chrono::minutes{0}};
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
