#pragma once
// Fixed Italian texts: weekday abbreviations, zodiac periods and the notes of each month.

#include <array>
#include <chrono>
#include <string>

std::string WeekdayAbbreviation(std::chrono::year_month_day date); // "Dom" .. "Sab"

// The zodiac period beginning on exactly this day, else "".
std::string ZodiacSignStarting(unsigned month, unsigned day);

// The month's notes in order; the remaining places are empty.
std::array<std::string, 4> MonthNotes(unsigned month);
