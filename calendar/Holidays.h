#pragma once
// Red days (Sundays and Italian public holidays) and the names printed under a day.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

struct DayMark {
    bool IsRedDay = false;
    std::string DayLabel; // empty: no name
};

// Easter Sunday of a Gregorian year (anonymous Gregorian algorithm); 22 March .. 25 April.
std::chrono::year_month_day ComputeEaster(std::int16_t year);

// Easter Sunday and Monday are the job's own dates of the same year.
DayMark ClassifyDay(std::chrono::year_month_day date, std::chrono::year_month_day EasterSunday,
                    std::chrono::year_month_day EasterMonday);

// The full Italian name of a day's label, where the page prints a short one for want of room
// ("Dell'Angelo" gives "Lunedì dell'Angelo"); any other label as it is. For readers that show
// the name alone, such as a phone's calendar.
std::string FullHolidayName(std::string_view label);
