#pragma once
// The repeating shift cycle of the file "Turno.txt": ";"-separated fields, field 0 where the
// cycle stands, fields 1 .. n-1 the entries, field n never used.
//
// Field 0 has two forms. A number alone is the 1-based position of 1 January, in every year:
// each year starts again from it. "P@DATE" (as the rota dialog writes it, "3@2027-03-15")
// is the position P on that date, and the cycle runs on from it day by day, across the ends
// of the years in both directions.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Larger files are refused unread.
inline constexpr std::size_t kMaxShiftFileBytes = 1024 * 1024;

// The longest cycle accepted: positions are 16-bit values, and the last position + 1 must fit
// as well.
inline constexpr int kMaxShiftPositions = 32766;

// The longest entry accepted, in the file's bytes: a day row has room for far less, and a
// huge entry would be printed on every day of the year.
inline constexpr std::size_t kMaxShiftEntryBytes = 255;

struct ShiftCycle {
    // All fields 0 .. n, UTF-8. Kept when only field 0 is unusable, so that the entries can
    // still be edited; empty when the file gave none.
    std::vector<std::string> ShiftEntries;
    std::int16_t ShiftStart = -1; // 1 .. n-1, the position on ReferenceDay; -1: no usable cycle
    // The day ShiftStart belongs to; none: 1 January of every year.
    std::optional<std::chrono::sys_days> ReferenceDay;
    std::string Problem; // without a cycle: why, in Italian (which limit, entry or position)
};

// The file's bytes, decoded as UTF-8 when valid, otherwise as Windows-1252. Field 0 counts
// as a number when it is, between optional blanks (space, tab, CR, LF), an optional sign and
// decimal digits, optionally followed by "." or "," and more digits; a fraction is rounded
// to the nearest integer, halves to even. In the dated form the number is followed by "@"
// and a date as ReadDateText reads it. Text after the last ";" that is not blank is the last
// entry, as if a ";" followed it. Content that gives no usable cycle gives ShiftStart -1 and
// the reason in Problem: a start that is no number or no date, or outside 1 .. n-1, keeps
// the entries; a NUL byte, more than kMaxShiftFileBytes, a cycle beyond 16 bits or an entry
// longer than kMaxShiftEntryBytes gives none. Never throws.
ShiftCycle ParseShiftCycle(std::string_view content);

// Reads (with ReadInputFile, never waiting on a pipe or a device) and parses `file`; a
// missing, unreadable, oversized or non-regular file (a folder, a pipe, a device) gives no
// cycle, with the reason in Problem. Never throws.
ShiftCycle LoadShiftCycle(const std::string& file);

// The rule of the cycle, shared by the calendar's day rows and the year's export. A position
// is 1-based: position p shows field p, so field 0 (the start) and field n are never shown.

// The last position of a cycle whose fields 0 .. n are `entries`: n - 1; 0 when there is no
// entry or more than kMaxShiftPositions of them.
std::int16_t ShiftLastPosition(std::span<const std::string> entries);

// True when `cycle` can be printed: its start lies between 1 and its last position.
bool IsUsableShiftCycle(const ShiftCycle& cycle);

// The position of `day` (1 .. last), counted from the cycle's reference day (1 January of
// `day`'s year when it has none); 0 when the cycle is not usable.
std::int16_t ShiftPositionOn(const ShiftCycle& cycle, std::chrono::sys_days day);

// The text of a shift file in the dated form: "P@YYYY-MM-DD;", each entry followed by ";",
// then a line end. A ";" or a line end inside an entry cannot be written and is left out.
std::string ShiftCycleFileText(std::span<const std::string> entries, std::int16_t position,
                               std::chrono::year_month_day referenceDay);

// The position of the day after a day at `position`: the next one, and 1 after `last`.
std::int16_t NextShiftPosition(std::int16_t position, std::int16_t last);

// What a day at `position` shows: that entry without the blanks around it (space, tab, CR,
// LF); empty for a position outside 1 .. ShiftLastPosition(entries).
std::string_view PrintedShiftEntry(std::span<const std::string> entries, std::int16_t position);
