#pragma once
// The sun box's texts computed for a place: sunrise and sunset in the local time of the
// place's zone, and whether summer time is in force.

#include "Places.h"
#include "SunTimes.h"

#include <cstdint>
#include <optional>
#include <string>

// "H:MM" of the local time rounded to the nearest minute, "--:--" when there is none.
// [0] .. [2] for the 1st, 10th and 20th of (year, month); [3] "ora legale" when summer time
// is in force at noon of the 20th, else "ora solare". Nothing, with the reason in Italian,
// when the place's time zone cannot be used.
std::optional<SunTimes> SunTimesForPlace(std::int16_t year, unsigned month, const SunPlace& place,
                                         std::string* error = nullptr);
