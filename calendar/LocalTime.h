#pragma once
// Local civil time in a zone of the system's time-zone database (IANA names such as
// "Europe/Rome"), with each year's real summer-time rule. The one place where the calendar
// meets the time-zone library.

#include <chrono>
#include <optional>
#include <string>

// The zone of the calendar's clock times unless the person names another.
inline constexpr char kItalianTimeZone[] = "Europe/Rome";

struct LocalTimeInfo {
    std::chrono::seconds offset{0}; // local time minus universal time
    // The zone file's daylight-saving flag (the C library's tm_isdst). Where tzdata writes a
    // negative saving, it marks the hour less: Dublin's winter, Morocco's Ramadan.
    bool summerTime = false;
    // The instants, around the one asked about, for which the same holds: [from, until).
    std::chrono::sys_seconds from;
    std::chrono::sys_seconds until;
};

// The zone's offset and summer-time state at `instant`. Nothing, with the reason in Italian
// in `error` when given, when the zone is unknown or the database cannot be read.
std::optional<LocalTimeInfo> LocalTimeAt(const std::string& zone, std::chrono::sys_seconds instant,
                                         std::string* error = nullptr);

// True when `zone` names a zone of the database; otherwise false with the reason in `error`.
bool IsKnownTimeZone(const std::string& zone, std::string* error = nullptr);
