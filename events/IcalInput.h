#pragma once
// What an events file's text goes through before libical reads it: its encoding made UTF-8,
// its nesting bounded, and the lines that libical would only complain about on standard
// error, or would turn into a file to open, taken out or made harmless.

#include <map>
#include <string>
#include <string_view>

// Components nested deeper than this (BEGIN lines without their END) make the file refused:
// a calendar needs four levels; libical frees its tree recursively.
inline constexpr int kMaxComponentNesting = 64;

// An events file's bytes as UTF-8 text.
struct EventsBytes {
    std::string_view text; // the bytes themselves, or the decoded copy
    std::string problem;   // Italian: why the bytes cannot be read as text; "" when they can
};

// UTF-8 is viewed where it stands, a byte-order mark dropped. UTF-16 with a byte-order mark,
// or without one when the file opens with "BEGIN:", is decoded into `decoded` (unpaired
// surrogates become U+FFFD). UTF-32 is named as an encoding that is not read.
EventsBytes AsUtf8Text(std::string_view bytes, std::string& decoded);

// True when `text` opens components more than kMaxComponentNesting deep.
bool NestsTooDeep(std::string_view text);

// True when the text ends with END:VCALENDAR (any case), blanks after it allowed.
bool EndsWithCalendarEnd(std::string_view text);

// `text` without its blank lines (empty, or a carriage return alone): a view of `text` when it
// has none, else of the copy made in `kept`. The format has no blank lines, but some programs
// write them, older Mozilla ones even between a property's name and its folded value; libical
// ends a property at a blank line, and the lines folded after it are lost to the property.
std::string_view WithoutBlankLines(std::string_view text, std::string& kept);

// Zone descriptions (VTIMEZONE) kept per calendar at most: a calendar uses a few; libical takes
// time in the square of their number to free them.
inline constexpr int kMaxZoneDescriptions = 500;

// What ForLibical changed in the text.
struct LibicalInputNotes {
    // A zone name libical must not look up, by the stand-in that replaced it.
    std::map<std::string, std::string> standIns;
    int zonesLeftOut = 0; // zone descriptions beyond kMaxZoneDescriptions distinct names
};

// `text` as libical may read it: an END line that closes nothing is left out (libical would
// print about it); a TZID (parameter or VTIMEZONE property) that could lead libical out of
// the zone database's folder ("..", controls, overlong) becomes a stand-in name that no zone
// file has, the same for the same name; a zone description whose TZID an earlier one of its
// calendar has, or beyond kMaxZoneDescriptions in its calendar, is left out.
std::string ForLibical(std::string_view text, LibicalInputNotes& notes);
