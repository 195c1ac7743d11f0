#pragma once
// The person's own dates from iCalendar files (RFC 5545): the VEVENTs of one year with their
// repetitions (RRULE, RDATE, EXDATE, RECURRENCE-ID) expanded, placed on local dates.

#include "DayEvents.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Files larger than this are refused unread.
inline constexpr std::uintmax_t kMaxEventsFileBytes = 32 * 1024 * 1024;
// Repetitions computed per file at most, so that any rule ends in bounded time.
inline constexpr long kMaxRepetitionSteps = 300'000;
// Texts of this size and more are read in pieces, two side by side, each parsed, expanded
// and freed on a thread of its own; libical's work is nearly all of a large file's cost, and
// its parsed tree takes some forty times the text's size.
inline constexpr std::size_t kReadInPiecesFromBytes = 32 * 1024;
// The pieces of a large text are about kPieceBytes (smaller ones in halves): libical's trees
// of a piece then stay within the processor's caches. Each piece cut from a calendar carries
// all its zone descriptions, and libical works out the changes of each zone a piece uses, as
// dear as reading some tens of kilobytes of events: a calendar of many zones is cut in larger
// pieces, kPieceBytesPerZone for each of its zones, up to kMaxPieceBytes.
inline constexpr std::size_t kPieceBytes = 256 * 1024;
inline constexpr std::size_t kPieceBytesPerZone = 128 * 1024;
inline constexpr std::size_t kMaxPieceBytes = 2 * 1024 * 1024;

struct EventsReadResult {
    DayEventList events; // of the year, ordered by SortDayEvents
    bool used = false;   // the file was read; false: none of its events are taken
    std::string problem; // Italian, without the file's name: why it was refused or what of it
                         // was left out; "" when nothing went wrong
};

// The events of `year` in iCalendar `text`, timed ones on their date and time in `zone` (a
// name of the time-zone database). Never throws.
EventsReadResult ParseEventsText(std::string_view text, int year, const std::string& zone);

// The same, with the text cut in two pieces at the first line from byte `cutFrom` on that
// opens an event inside a calendar (std::string_view::npos: never cut). A well-formed file
// gives the same result wherever it is cut, as long as its repetitions stay within
// kMaxRepetitionSteps (the pieces draw on that one budget; once it is spent, which
// repetitions were computed depends on the threads' pace).
EventsReadResult ParseEventsTextCutFrom(std::string_view text, int year, const std::string& zone,
                                        std::size_t cutFrom);

// The same, with the text cut at the first such line from each multiple of `pieceBytes` on.
// ParseEventsText cuts large texts in pieces of the sizes above, or in halves.
EventsReadResult ParseEventsTextInPieces(std::string_view text, int year, const std::string& zone,
                                         std::size_t pieceBytes);

// The same for the file `path`, read with ReadInputFile (never waiting on a pipe or a
// device): a missing, unreadable, oversized or non-regular file (a folder, a pipe, a device)
// gives no events and the reason. Never throws.
EventsReadResult ReadEventsFile(const std::string& path, int year, const std::string& zone);

// The events of every file in `paths` for `year`; each file's problem is told to the person
// through the message hook, naming the file. Never throws.
DayEventList LoadEventsFiles(const std::vector<std::string>& paths, int year,
                             const std::string& zone);
