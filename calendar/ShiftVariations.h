#pragma once
// The days that differ from the shift cycle: holidays taken, sick days, training, a swapped
// shift. They are kept in a UTF-8 text file beside "Turno.txt", one variation a line:
//
//     2027-08-02..2027-08-15;FERIE
//     2027-03-04;Corso
//     # a line that starts with "#" is a note and is not read
//
// A line is a date, or two dates joined by ".." (first and last day, both included), then
// ";" and the text printed on those days in place of the cycle's entry. Dates are written as
// ReadDateText reads them ("2027-08-02" or "2/8/2027"). Where variations overlap, the later
// line wins. The cycle keeps counting underneath them.

#include <chrono>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr char kShiftVariationsFileName[] = "Turno_Variazioni.txt";

// Larger files are refused unread.
inline constexpr std::size_t kMaxShiftVariationsFileBytes = 1024 * 1024;
// The longest text of a variation, in bytes (as a cycle's entry).
inline constexpr std::size_t kMaxShiftVariationTextBytes = 255;

struct ShiftVariation {
    std::chrono::year_month_day first;
    std::chrono::year_month_day last; // the same as first for a single day
    std::string text;                 // UTF-8, without blanks around it, never empty

    bool operator==(const ShiftVariation&) const = default;
};

// A line that could not be read: the rest of the file is used all the same.
struct UnreadShiftVariationLine {
    std::size_t number = 0; // 1-based
    std::string line;       // as it was, without its line end
    std::string why;        // in Italian
};

struct ShiftVariations {
    std::vector<ShiftVariation> variations; // in the file's order
    std::vector<UnreadShiftVariationLine> unreadLines;
    std::vector<std::string> notes; // the "#" lines, as they were
    std::string problem; // the whole file could not be used (unreadable, too large), in Italian
};

// The variations of a file's text. Never throws.
ShiftVariations ParseShiftVariations(std::string_view content);

// Reads (with ReadInputFile, never waiting on a pipe or a device) and parses `file`. A missing
// file is an empty list without a problem. Never throws.
ShiftVariations LoadShiftVariations(const std::string& file);

// The file's text for `variations`, after the `notes` (each a line of its own; a note that
// does not start with "#" gets "# " in front, so that it stays a note). Each text is cut at
// its first line end.
std::string ShiftVariationsFileText(std::span<const ShiftVariation> variations,
                                    std::span<const std::string> notes);

// "riga 3 (\"...\"): why" for each unread line, at most `shown` of them, then how many more.
std::string UnreadLinesText(std::span<const UnreadShiftVariationLine> lines, std::size_t shown = 5);

// What of `variations`, read from `file`, is left out, as one Italian sentence without its
// full stop: the whole file, or the lines that could not be read; "" when nothing is.
std::string ShiftVariationsLeftOutText(const std::string& file, const ShiftVariations& variations);

// The variation of each day of one year, looked up by date.
class YearShiftVariations {
public:
    YearShiftVariations() = default;
    YearShiftVariations(std::span<const ShiftVariation> variations, int year);

    // The text of `day`'s variation; null when the day follows the cycle or lies outside the
    // year.
    const std::string* On(std::chrono::year_month_day day) const;
    bool empty() const { return texts_.empty(); }

private:
    int year_ = 0;
    std::vector<std::string> texts_;      // the texts used in the year, once each
    std::vector<std::int32_t> dayToText_; // by day of the year (0-based); -1: none
};
