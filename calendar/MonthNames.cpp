/*
 * Gives Italian month names from a fixed ASCII table. Abbreviations are the first three letters,
 * and titles and side headers upper-case them. A month outside 1..12 yields an empty name.
 */
#include "MonthNames.h"

#include <array>
#include <string_view>

namespace chr = std::chrono;

namespace {

constexpr std::array<std::string_view, 12> kMonthNames = {
    "gennaio", "febbraio", "marzo",     "aprile",  "maggio",   "giugno",
    "luglio",  "agosto",   "settembre", "ottobre", "novembre", "dicembre",
};

// The names are plain ASCII, so upper-casing letter by letter is exact.
std::string Upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

std::string_view NameOf(chr::month month) {
    // ok() guards the index, so an invalid month gives "" rather than reading outside the array.
    return month.ok() ? kMonthNames[static_cast<unsigned>(month) - 1] : std::string_view{};
}

} // namespace

std::string MonthName(chr::month month) {
    return std::string(NameOf(month));
}

std::string MonthAbbreviation(chr::month month) {
    return std::string(NameOf(month).substr(0, 3));
}

std::string MonthTitle(chr::year_month_day date) {
    return Upper(MonthName(date.month())) + " " + std::to_string(static_cast<int>(date.year()));
}

std::string SideColumnHeader(chr::year_month_day date) {
    const int yy = static_cast<int>(date.year()) % 100; // years 1582 .. 2942 are positive
    // For 2007, yy is 7 and is padded to "07", giving "DIC 07".
    return Upper(MonthAbbreviation(date.month())) + " " + (yy < 10 ? "0" : "") + std::to_string(yy);
}
