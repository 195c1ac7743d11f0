/*
 * Reads a date written as year-month-day with dashes or as day/month/year with slashes, and writes
 * a date back as zero-padded year-month-day. ReadDateText trims blanks, tries the dash split and
 * then the slash split, and reads each part within its digit-count limits. Only then does it check
 * the year range and whether the month really has that day.
 */
#include "DateText.h"

#include "DayNumbering.h"
#include "TextTrim.h"

#include <cstdio>

namespace chr = std::chrono;

namespace {

// A number of `minDigits` .. `maxDigits` decimal digits, the whole of `text`.
std::optional<int> ReadDigits(std::string_view text, std::size_t minDigits, std::size_t maxDigits) {
    // The length is checked first, so at most four digits reach the loop and the int cannot
    // overflow; an empty part fails here whenever minDigits is at least one.
    if (text.size() < minDigits || text.size() > maxDigits) {
        return std::nullopt;
    }
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

// The three parts of `text` split at `separator`; false unless there are exactly three.
bool SplitInThree(std::string_view text, char separator, std::string_view (&parts)[3]) {
    for (int index = 0; index < 2; ++index) {
        const auto at = text.find(separator);
        if (at == std::string_view::npos) {
            return false;
        }
        parts[index] = text.substr(0, at);
        text.remove_prefix(at + 1);
    }
    parts[2] = text;
    // A third separator left in the last part rejects the whole text, so "2027-8-2-1" fails
    // instead of reading "2-1" as the day.
    return text.find(separator) == std::string_view::npos;
}

} // namespace

std::optional<chr::year_month_day> ReadDateText(std::string_view text) {
    text = TrimBlanks(text);
    std::string_view parts[3];
    std::optional<int> year, month, day;
    // A text without exactly two dashes falls through to the slash form: "2/8/2027" gives day 2,
    // month 8, year 2027.
    if (SplitInThree(text, '-', parts)) {
        year = ReadDigits(parts[0], 4, 4);
        month = ReadDigits(parts[1], 1, 2);
        day = ReadDigits(parts[2], 1, 2);
    } else if (SplitInThree(text, '/', parts)) {
        day = ReadDigits(parts[0], 1, 2);
        month = ReadDigits(parts[1], 1, 2);
        year = ReadDigits(parts[2], 4, 4);
    }
    // A part that failed to read leaves its optional empty, so this one test covers wrong
    // separators, non-digits and wrong lengths.
    if (!year || !month || !day || !IsUsableYear(*year)) {
        return std::nullopt;
    }
    const chr::year_month_day date{chr::year{*year}, chr::month{static_cast<unsigned>(*month)},
                                   chr::day{static_cast<unsigned>(*day)}};
    // The object can hold 31 February; ok() rejects a day the month lacks, such as 2027-2-29.
    if (!date.ok()) {
        return std::nullopt;
    }
    return date;
}

std::string IsoDateText(chr::year_month_day date) {
    char text[16];
    // The zero padding turns 2027-8-2 into "2027-08-02".
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}
