#pragma once
// What the events editor checks both in a file it reads and in an event the person writes:
// a summary's length in characters, a date the calendar can show, a file too large to open.

#include "DayNumbering.h"
#include "EventsImport.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

// Characters of UTF-8 `text` (its bytes that do not continue a sequence).
inline std::size_t Utf8Characters(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// A real date of a year the calendar can be made for.
inline bool IsUsableDay(std::chrono::year_month_day day) {
    return day.ok() && IsUsableYear(static_cast<int>(day.year()));
}

// Why a file larger than kMaxEventsFileBytes is not opened.
inline std::string EventsFileTooLargeCause() {
    return "il file è troppo grande (più di " +
           std::to_string(kMaxEventsFileBytes / (1024 * 1024)) + " MB)";
}
