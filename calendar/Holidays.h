#pragma once
// Red days (Sundays and Italian public holidays) and the names printed under a day.

#include <chrono>
#include <cstdint>
#include <string>

struct DayMark {
    bool IsRedDay = false;
    std::string DayLabel; // empty: no name
};

// Easter Sunday of a Gregorian year (anonymous Gregorian algorithm); 22 March .. 25 April.
std::chrono::year_month_day ComputeEaster(std::int16_t year);

// Easter Sunday and Monday are the job's own dates of the same year.
DayMark ClassifyDay(std::chrono::year_month_day date, std::chrono::year_month_day EasterSunday,
                    std::chrono::year_month_day EasterMonday);
