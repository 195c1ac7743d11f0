#pragma once
// Dates as people write them in the program's text files: "2027-08-02" (year-month-day, as
// the program writes them) or "2/8/2027" (day/month/year, as Italians write them by hand).

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// The date of `text`, between optional blanks: "YYYY-M-D" or "D/M/YYYY", with one or two
// digits for day and month and four for the year; the year kFirstUsableYear ..
// kLastUsableYear. None for anything else, and for a day the month does not have.
std::optional<std::chrono::year_month_day> ReadDateText(std::string_view text);

// "2027-08-02".
std::string IsoDateText(std::chrono::year_month_day date);
