#pragma once
// The rota as the rota dialog edits it: a copy of the shift file and of its variations file,
// changed in memory and turned back into the two files' texts only when saved. No Qt here, so
// that every rule of the editing is tested without a window.

#include "ShiftCycle.h"
#include "ShiftPatterns.h"
#include "ShiftVariations.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct RotaDraft {
    std::vector<std::string> entries; // positions 1 .. n, in order, as written
    std::int16_t position = 1; // the position on referenceDay, 1 .. n (1 while there is none)
    std::chrono::year_month_day referenceDay{};
    std::vector<ShiftVariation> variations; // in the file's order: the later one wins
    std::vector<std::string> notes;         // the variations file's notes, each a line

    // The cycle of the draft, as the calendar reads it from the saved file; not usable while
    // there is no entry.
    ShiftCycle Cycle() const;
    std::string ShiftFileText() const;
    std::string VariationsFileText() const;

    // A new entry at `index` (0-based, at most the number of entries). The position keeps
    // naming the same entry.
    void InsertEntry(std::size_t index, std::string text = {});
    // Removes entry `index`; the position keeps naming the same entry, the next one when it
    // named the one removed, the last one when it named the last.
    void RemoveEntry(std::size_t index);
    // Swaps entries `index` and `index + 1`; the position follows the entry it named.
    void SwapEntries(std::size_t index);
    // The pattern's entries in place of the draft's. A pattern that follows the days of the
    // week starts at position 1 on the Monday of the reference day's week; otherwise the
    // position stays where it was, within the new cycle.
    void UsePattern(const ShiftPattern& pattern);
    // True when the draft holds exactly `pattern`'s entries.
    bool Holds(const ShiftPattern& pattern) const;
};

// The draft of the files the dialog opens, and what it must say of them.
struct OpenedRota {
    RotaDraft draft;
    std::string note; // Italian sentences on what could not be read as it is; "" none
};

// Reads `shiftFile` ("" none) and the variations file beside it. The entries are the file's,
// untrimmed but without line ends (which the file cannot hold inside an entry); a file
// without one starts empty on `today`. The old form without a date is shown on 1 January of
// `year`, and so is a start that cannot be used, as position 1 (on its own date when it has
// a readable one). Unread variation lines are kept as notes.
OpenedRota OpenRota(const std::string& shiftFile, int year, std::chrono::year_month_day today);

// The Monday of `day`'s week.
std::chrono::year_month_day MondayOf(std::chrono::year_month_day day);

// What one day of the strip shows.
struct StripDay {
    std::chrono::year_month_day date;
    std::string text;       // the cycle's entry, or the variation's text; "" none
    bool variation = false; // the text is a variation's
};

// The days of `month` under the draft, from the 1st to the last.
std::vector<StripDay> StripMonth(const RotaDraft& draft, std::chrono::year_month month);

// Writes `draft` into the configuration folder, made when missing: "Turno.txt", then the
// variations file beside it when that exists already or the draft has a variation or a
// note, each whole or not at all. "" when done; otherwise what to tell the person, naming
// the file and the cause (a draft without entries is refused before anything is written).
std::string SaveRota(const RotaDraft& draft);
