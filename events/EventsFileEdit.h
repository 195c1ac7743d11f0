#pragma once
// The person's own dates file opened for editing: the events this program writes (birthdays
// and anniversaries, appointments, absences of several days, weekly ones) as plain values,
// everything else in the file kept exactly as it stands. The text is cut at the lines that
// open and close the components of its calendars; the pieces put back together give the
// file's bytes again, and only the events edited here are written anew (through libical).

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Events (zone descriptions counted with them) at most: a file holding more is not opened for
// editing.
inline constexpr std::size_t kMaxEditedFileEvents = 20'000;
// The longest SUMMARY kept whole by the events reader, in characters.
inline constexpr std::size_t kMaxEventSummaryCharacters = 600;

enum class EventKind {
    Anniversary, // every year, all day, from `day` on
    Appointment, // once, all day or from `start` (to `end`)
    Absence,     // all day from `day` to `lastDay`
    Weekly,      // every week on `day`'s weekday, all day or timed, up to `lastDay` if given
};

struct EditableEvent {
    EventKind kind = EventKind::Appointment;
    std::string summary; // UTF-8
    std::chrono::year_month_day day{};
    std::optional<std::chrono::minutes> start;          // time of day; none: all day
    std::optional<std::chrono::minutes> end;            // end time on the same day, for a timed one
    std::optional<std::chrono::year_month_day> lastDay; // inclusive (Absence, Weekly)
    bool showAge = false;                               // Anniversary: "Anna (40)"
    std::string uid;                                    // "": a new one when written
};

// An event of the file that the editor shows but does not change.
struct KeptEvent {
    std::string component; // VEVENT, VTODO ...
    std::string summary;   // "" none
    std::string when;      // "dd/mm/yyyy" or "dd/mm/yyyy hh:mm" of its start, "" unknown
    std::string why;       // Italian: what of it the editor cannot show, "regola di ripetizione"
};

// One line of the editor's list.
struct ListedEvent {
    std::optional<EditableEvent> event; // none: a kept one
    KeptEvent kept;
};

// Italian: what keeps `event` from being written, "" when it can be.
std::string EventProblem(const EditableEvent& event);

// The VEVENT of `event` as libical writes it (uid given, DTSTAMP `stamp`, a UTC time in the
// form 20270101T120000Z).
std::string EventText(const EditableEvent& event, const std::string& stamp);

// A UID for a new event: random, "@almarion" at the end.
std::string NewEventUid();

class EventsFileDraft {
public:
    // An empty calendar.
    EventsFileDraft();

    // The listed events in the file's order; added ones go at the end of its last calendar.
    std::vector<ListedEvent> Listed() const;
    std::size_t Count() const { return listed_.size(); }
    // Listed event `index` (< Count()) alone.
    ListedEvent At(std::size_t index) const;

    // Changes of listed event `index` (< Count()); `event` must have no EventProblem.
    void Replace(std::size_t index, EditableEvent event);
    void Remove(std::size_t index);
    void Add(EditableEvent event);

    // Adds the events of the iCalendar text `text` as kept events, each whole with the zone
    // descriptions it names, after the others. Italian: why nothing was added ("" added).
    std::string Merge(std::string_view text);

    // The whole file: what was read, byte for byte, with the edits in it. `stamp` is the
    // DTSTAMP of the events written anew. In the programs "" when libical's module cannot be
    // had (it was opened for the draft, so it can): why has been told through the message hook.
    std::string Text(const std::string& stamp) const;

private:
    friend struct EventsFileOpening;
    struct Piece {
        std::string text;                   // as read; "" for one written anew
        bool listed = false;                // a component of a calendar, but no zone
        bool calendarEnd = false;           // an END:VCALENDAR line
        bool unterminated = false;          // a component its calendar's end closes
        std::optional<EditableEvent> event; // understood
        bool rewritten = false;             // written anew from `event`
        KeptEvent kept;
        std::vector<std::string> zones; // the zones a listed one names
    };
    static Piece TextPiece(std::string text, bool calendarEnd = false);
    std::size_t InsertionPoint() const;
    void Reindex();

    std::vector<Piece> pieces_;
    std::vector<std::size_t> listed_; // indexes of the listed pieces
};

struct OpenedEventsFile {
    EventsFileDraft draft;
    std::string problem; // Italian, without the file's name: why the file cannot be edited
    bool usable = true;  // false: the draft is empty and must not replace the file
    // false: what fails is the program, which cannot read any events file (its events module
    // cannot be loaded), not the file
    bool fileAtFault = true;
};

// The draft of iCalendar text `text`; an empty or blank text gives an empty calendar.
OpenedEventsFile OpenEventsText(std::string_view text);

// The draft of the file `path`: a missing file gives an empty calendar; an unreadable,
// oversized or non-regular one is refused with the reader's cause, and so is any file when
// the programs cannot have libical's module.
OpenedEventsFile OpenEventsFile(const std::string& path);

// The same cause for a file merged in: "" read, else why not, and its text in `text`.
std::string ReadEventsFileText(const std::string& path, std::string& text);

// DTSTAMP's value for now.
std::string StampNow();
