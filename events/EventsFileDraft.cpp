// The draft's list of pieces and what the editor does without reading iCalendar: the events'
// checks, their UIDs and stamps, and reading a file's bytes. Reading the text into pieces and
// writing events anew is EventsFileEdit.cpp's (libical).

#include "EventsFileEdit.h"

#include "EditChecks.h"
#include "InputFile.h"
#include "TextTrim.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <exception>
#include <random>

namespace chr = std::chrono;

namespace {

// The opening lines of a calendar the editor makes itself; kNewCalendarEnd closes it.
constexpr char kNewCalendarStart[] =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Almarion//Eventi personali//IT\r\n";
constexpr char kNewCalendarEnd[] = "END:VCALENDAR\r\n";

} // namespace

// A raw piece, written back by Text exactly as given; calendarEnd marks the END:VCALENDAR piece
// that InsertionPoint looks for.
EventsFileDraft::Piece EventsFileDraft::TextPiece(std::string text, bool calendarEnd) {
    Piece piece;
    piece.text = std::move(text);
    piece.calendarEnd = calendarEnd;
    return piece;
}

// A start piece and an end piece, so the first Add goes between them.
EventsFileDraft::EventsFileDraft() {
    pieces_.push_back(TextPiece(kNewCalendarStart));
    pieces_.push_back(TextPiece(kNewCalendarEnd, true));
}

// Rebuilds listed_ as ascending indexes into pieces_. Any insertion or erasure shifts the indexes
// after it, so this must run before an index is used again.
void EventsFileDraft::Reindex() {
    listed_.clear();
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        if (pieces_[i].listed) {
            listed_.push_back(i);
        }
    }
    if (std::none_of(pieces_.begin(), pieces_.end(),
                     [](const Piece& p) { return p.calendarEnd; })) {
        // Nothing but text outside calendars: a calendar of our own after it.
        pieces_.push_back(TextPiece(kNewCalendarStart));
        pieces_.push_back(TextPiece(kNewCalendarEnd, true));
    }
}

std::vector<ListedEvent> EventsFileDraft::Listed() const {
    std::vector<ListedEvent> listed;
    listed.reserve(listed_.size());
    for (const std::size_t index : listed_) {
        listed.push_back({pieces_[index].event, pieces_[index].kept});
    }
    return listed;
}

// at() throws std::out_of_range for an index past Count().
ListedEvent EventsFileDraft::At(std::size_t index) const {
    const Piece& piece = pieces_.at(listed_.at(index));
    return {piece.event, piece.kept};
}

// A missing UID gets a new one. rewritten makes Text write the piece through EventText,
// kept.summary keeps the list's text current, and zones go because the written event names none.
void EventsFileDraft::Replace(std::size_t index, EditableEvent event) {
    Piece& piece = pieces_.at(listed_.at(index));
    if (event.uid.empty()) {
        event.uid = NewEventUid();
    }
    piece.kept.summary = event.summary;
    piece.event = std::move(event);
    piece.rewritten = true;
    piece.zones.clear();
}

// The piece's whole text goes, including any zone descriptions merged in front of it.
void EventsFileDraft::Remove(std::size_t index) {
    pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(listed_.at(index)));
    Reindex();
}

// Before the last calendar's end, and before a component left open there, which would take
// in what follows it.
std::size_t EventsFileDraft::InsertionPoint() const {
    // Example: pieces start, A, B (unterminated), end give 2, so a new piece goes before B. With
    // no calendar end, the result is the end of the pieces.
    for (std::size_t i = pieces_.size(); i-- > 0;) {
        if (pieces_[i].calendarEnd) {
            while (i > 0 && pieces_[i - 1].unterminated) {
                --i;
            }
            return i;
        }
    }
    return pieces_.size();
}

// The piece index `at` is found in the ascending listed_, and that position is the listed index
// Replace needs to fill in the event.
void EventsFileDraft::Add(EditableEvent event) {
    Piece piece;
    piece.listed = true;
    piece.kept.component = "VEVENT";
    const std::size_t at = InsertionPoint();
    pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(at), std::move(piece));
    Reindex();
    const auto listed = std::find(listed_.begin(), listed_.end(), at);
    Replace(static_cast<std::size_t>(listed - listed_.begin()), std::move(event));
}

// Returns the Italian message of the first check that fails. The summary limit counts UTF-8
// characters, not bytes. Times are checked only for Appointment and Weekly with a start: a start
// of 540 (09:00) with an end of 510 (08:30) fails.
std::string EventProblem(const EditableEvent& event) {
    const std::string_view summary = TrimBlanks(event.summary);
    if (summary.empty()) {
        return "Scrivere la descrizione dell'evento.";
    }
    if (Utf8Characters(event.summary) > kMaxEventSummaryCharacters) {
        return "La descrizione è più lunga di " + std::to_string(kMaxEventSummaryCharacters) +
               " caratteri.";
    }
    if (!IsUsableDay(event.day) || (event.lastDay && !IsUsableDay(*event.lastDay))) {
        return "La data non è valida: gli anni vanno dal " + std::to_string(kFirstUsableYear) +
               " al " + std::to_string(kLastUsableYear) + ".";
    }
    if (event.kind == EventKind::Absence && !event.lastDay) {
        return "Indicare l'ultimo giorno dell'assenza.";
    }
    if (event.lastDay && (event.kind == EventKind::Absence || event.kind == EventKind::Weekly) &&
        *event.lastDay < event.day) {
        return "L'ultimo giorno («Fino al») viene prima della data di inizio.";
    }
    const bool timed =
        event.start && (event.kind == EventKind::Appointment || event.kind == EventKind::Weekly);
    if (timed && (*event.start < chr::minutes{0} || *event.start >= chr::days{1})) {
        return "L'ora non è valida.";
    }
    if (timed && event.end && (*event.end < *event.start || *event.end >= chr::days{1})) {
        return "L'ora di fine viene prima dell'ora di inizio.";
    }
    return {};
}

// Each thread seeds its own generator once, from two random_device draws. Two 64-bit draws give 32
// zero-padded hex digits, which fit the buffer with room to spare.
std::string NewEventUid() {
    static thread_local std::mt19937_64 random{[] {
        std::random_device device;
        return (static_cast<std::uint64_t>(device()) << 32) ^ device();
    }()};
    char text[40];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(random()),
                  static_cast<unsigned long long>(random()));
    return std::string(text) + "@almarion";
}

// Uses UTC via the POSIX gmtime_r and gives 16 characters, such as 20270101T120000Z.
std::string StampNow() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// `text` changes only on success. Any std::exception thrown while reading gives a fixed message.
std::string ReadEventsFileText(const std::string& path, std::string& text) {
    try {
        InputFile input = ReadInputFile(path, kMaxEventsFileBytes);
        if (!input) {
            return InputFailureCause(input, EventsFileTooLargeCause());
        }
        text = std::move(input.bytes);
        return {};
    } catch (const std::exception&) {
        return "il file non si può leggere";
    }
}
