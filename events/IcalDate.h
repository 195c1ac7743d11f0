#pragma once
// A calendar day as libical's all-day value (VALUE=DATE), for the events this program writes.

#include "IcalOwned.h"

#include <chrono>

inline icaltimetype DateValue(std::chrono::year_month_day day) {
    icaltimetype t = icaltime_null_date();
    t.year = static_cast<int>(day.year());
    t.month = static_cast<int>(static_cast<unsigned>(day.month()));
    t.day = static_cast<int>(static_cast<unsigned>(day.day()));
    t.is_date = 1;
    return t;
}
