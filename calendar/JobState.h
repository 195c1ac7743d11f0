#pragma once
// What one calendar job carries from page to page: the output path, the running day and
// week counters, the shift position, Easter, the layout offsets, the zodiac text, the
// person's own events and the local patron's feast.

#include "DayEvents.h"

#include "ShiftVariations.h"
#include "SunTimes.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct JobState {
    std::string OutputPath;      // folder + "Almarion.pdf", or the path asked for
    std::int16_t DaysInYear = 0; // 365 or 366
    std::int16_t DayOfYear = 0;  // ordinal of the day row last drawn, across all pages
    std::int16_t WeekCount = 0;  // Mondays drawn so far (only with chkProgressivi)
    std::chrono::year_month_day EasterSunday{};
    std::chrono::year_month_day EasterMonday{};
    std::int16_t ShiftIndex = 0; // 1-based position in ShiftEntries, wraps after ShiftLast
    std::int16_t ShiftLast = 0;  // number of fields - 2
    std::vector<std::string> ShiftEntries;
    YearShiftVariations ShiftVariations; // printed in place of the cycle's entry
    double SideOffset = 0;               // cm: 1.0 without side columns
    double MoonOffset = 0;               // cm: 1.45 without day-of-year numbers
    std::string ZodiacText;              // kept from row to row and page to page
    std::int32_t TextColor = 0;          // the job's text colour: black unless colour printing
    DayEventList Events;                 // the person's own events of the year, by day
    std::optional<std::array<SunTimes, 12>> PlaceSunTimes; // none: the fixed table
    std::string PlaceName; // the place of PlaceSunTimes, named beside the sun box
    // The patron's feast of the chosen built-in place in the job's year; none without one.
    std::chrono::year_month_day PatronDay{};
    std::string PatronSaint;
};

// Packed colours of the page (red + 256 green + 65536 blue).
inline constexpr std::int32_t PackRgb(std::int32_t red, std::int32_t green, std::int32_t blue) {
    return red + 256 * green + 65536 * blue;
}
inline constexpr std::int32_t kBlack = PackRgb(0, 0, 0);
inline constexpr std::int32_t kWhite = PackRgb(255, 255, 255);
inline constexpr std::int32_t kRed = PackRgb(255, 0, 0);
inline constexpr std::int32_t kShadowGrey = PackRgb(192, 192, 192);  // 3-D text shadow
inline constexpr std::int32_t kRuleGrey = PackRgb(160, 160, 160);    // row rules, divider
inline constexpr std::int32_t kBoxGrey = PackRgb(220, 220, 220);     // red day, no colour
inline constexpr std::int32_t kVersionGrey = PackRgb(130, 130, 130); // version line
inline constexpr std::int32_t kSunsetRed = PackRgb(245, 0, 0);
