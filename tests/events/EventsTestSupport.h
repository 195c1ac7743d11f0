#pragma once
// What the events tests share: a calendar around some VEVENTs, and the events read as the
// day rows show them.

#include "DayEvents.h"

#include <cstdio>
#include <string>
#include <vector>

namespace eventstest {

// A VCALENDAR holding `body` (VEVENTs, VTIMEZONEs).
inline std::string Calendar(const std::string& body) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//prova//prova//IT\r\n" + body +
           "END:VCALENDAR\r\n";
}

// An event as "2026-03-15 9:30 text" or "2026-03-15 text", as a day row shows it.
inline std::string Describe(const DayEvent& e) {
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02u-%02u", static_cast<int>(e.day.year()),
                  static_cast<unsigned>(e.day.month()), static_cast<unsigned>(e.day.day()));
    std::string text = date;
    if (e.start) {
        const auto m = e.start->count();
        text +=
            " " + std::to_string(m / 60) + ":" + (m % 60 < 10 ? "0" : "") + std::to_string(m % 60);
    }
    return text + " " + e.text;
}

inline std::vector<std::string> Described(const DayEventList& events) {
    std::vector<std::string> out;
    for (const DayEvent& e : events) {
        out.push_back(Describe(e));
    }
    return out;
}

} // namespace eventstest
