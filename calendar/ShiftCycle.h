#pragma once
// The repeating shift cycle of the file "Turno.txt": ";"-separated fields, field 0 the
// 1-based start position, fields 1 .. n-1 the entries, field n never used.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ShiftCycle {
    std::vector<std::string> ShiftEntries; // all fields 0 .. n, UTF-8
    std::int16_t ShiftStart = -1;          // negative: no usable cycle
};

// The file's bytes, decoded as UTF-8 when valid, otherwise as Windows-1252. Never throws.
ShiftCycle ParseShiftCycle(std::string_view content);

// Reads and parses `file`; an unreadable, oversized or non-regular file gives no cycle.
ShiftCycle LoadShiftCycle(const std::string& file);

// The usual shift file (see ShiftFilePath); no file gives no cycle.
ShiftCycle LoadShiftCycle();
