#pragma once
// The repeating shift cycle of the file "Turno.txt": ";"-separated fields, field 0 the
// 1-based start position, fields 1 .. n-1 the entries, field n never used.

#include <cstddef>
#include <cstdint>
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
    std::vector<std::string> ShiftEntries; // all fields 0 .. n, UTF-8; empty without a cycle
    std::int16_t ShiftStart = -1;          // 1 .. n-1; -1: no usable cycle
    std::string Problem; // without a cycle: why, in Italian (which limit, entry or position)
};

// The file's bytes, decoded as UTF-8 when valid, otherwise as Windows-1252. Field 0 counts
// as a number when it is, between optional blanks (space, tab, CR, LF), an optional sign and
// decimal digits, optionally followed by "." or "," and more digits; a fraction is rounded
// to the nearest integer, halves to even. Content that gives no usable cycle (no number,
// start outside 1 .. n-1, a number or a cycle beyond 16 bits, a NUL byte, more than
// kMaxShiftFileBytes, an entry longer than kMaxShiftEntryBytes) gives ShiftStart -1, no
// entries and the reason in Problem. Never throws.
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

// The position of the day after a day at `position`: the next one, and 1 after `last`.
std::int16_t NextShiftPosition(std::int16_t position, std::int16_t last);

// What a day at `position` shows: that entry without the blanks around it (space, tab, CR,
// LF); empty for a position outside 1 .. ShiftLastPosition(entries).
std::string_view PrintedShiftEntry(std::span<const std::string> entries, std::int16_t position);
