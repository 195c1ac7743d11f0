// The person's own dates opened for editing: each kind written through libical and read back
// by the events reader on the right days, everything else kept byte for byte, another file
// merged in, and hostile texts refused or kept within the reader's limits.

#include "EventsFileEdit.h"
#include "EventsImport.h"
#include "EventsTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using namespace eventstest;
namespace chr = std::chrono;
namespace fs = std::filesystem;

// Every Text call gets this stamp. The round-trip test saves again under a different stamp and
// still expects the same bytes, so an unchanged event must not take the new stamp.
constexpr char kStamp[] = "20270101T120000Z";
// The zone the reader places timed events in. The timed cases expect the clock times they were
// written with, so 9:30 must still read as 9:30.
constexpr char kZone[] = "Europe/Rome";

// Builds the date with chrono's year/month/day operators, which do no validity check, so cases can
// be written plainly, e.g. Ymd(2027, 5, 10).
chr::year_month_day Ymd(int y, unsigned m, unsigned d) {
    return chr::year{y} / chr::month{m} / chr::day{d};
}

// Sets only kind, summary and day. Start, end, lastDay, showAge and uid keep EditableEvent's
// defaults until a case sets them.
EditableEvent Make(EventKind kind, const char* summary, chr::year_month_day day) {
    EditableEvent event;
    event.kind = kind;
    event.summary = summary;
    event.day = day;
    return event;
}

// Reads the text for one year in the test zone and returns the reader's descriptions. It records a
// failure when the reader refuses the text or adds any note, but still returns the descriptions so
// the caller's comparison reports too.
std::vector<std::string> ReadYear(const std::string& text, int year) {
    const EventsReadResult read = ParseEventsText(text, year, kZone);
    EXPECT_TRUE(read.used) << read.problem;
    EXPECT_EQ(read.problem, "");
    return Described(read.events);
}

// Compares each field the editor keeps, one at a time and tagged with the case name, so a failure
// says which field differs.
void ExpectSameEvent(const EditableEvent& a, const EditableEvent& b, const std::string& what) {
    EXPECT_EQ(a.kind, b.kind) << what;
    EXPECT_EQ(a.summary, b.summary) << what;
    EXPECT_EQ(a.day, b.day) << what;
    EXPECT_EQ(a.start, b.start) << what;
    EXPECT_EQ(a.end, b.end) << what;
    EXPECT_EQ(a.lastDay, b.lastDay) << what;
    EXPECT_EQ(a.showAge, b.showAge) << what;
    EXPECT_EQ(a.uid, b.uid) << what;
}

// One event written alone, the year the reader is asked for, and the days it must list in that
// year.
struct KindCase {
    const char* what;
    EditableEvent event;
    int year;
    std::vector<std::string> days; // as the reader gives them
};

// Worked rules: Anna, born 1987 and read in 2027, shows 40 (2027 − 1987), while the same birthday
// dated 2027 shows no age. The absence from 30 December 2027 to 2 January 2028, read in 2028,
// gives only 1 and 2 January. Weekly from Monday 1 March to 22 March gives 1, 8, 15 and 22 March,
// so the last day is included.
std::vector<KindCase> KindCases() {
    EditableEvent birthday = Make(EventKind::Anniversary, "Anna", Ymd(1987, 5, 10));
    birthday.showAge = true;
    EditableEvent bornThisYear = birthday;
    bornThisYear.day = Ymd(2027, 5, 10);
    // The semicolon and comma must survive escaping when written and unescaping when read back.
    EditableEvent timed = Make(EventKind::Appointment, "Dentista; via Roma, 3", Ymd(2027, 6, 1));
    timed.start = chr::hours{9} + chr::minutes{30};
    timed.end = chr::hours{10} + chr::minutes{15};
    EditableEvent holidays = Make(EventKind::Absence, "Ferie", Ymd(2027, 12, 30));
    holidays.lastDay = Ymd(2028, 1, 2);
    EditableEvent gym = Make(EventKind::Weekly, "Palestra", Ymd(2027, 3, 1));
    gym.lastDay = Ymd(2027, 3, 22);
    EditableEvent choir = Make(EventKind::Weekly, "Coro", Ymd(2027, 3, 3));
    choir.start = chr::hours{21};
    choir.lastDay = Ymd(2027, 3, 17);
    return {
        {"birthday with the age", birthday, 2027, {"2027-05-10 Anna (40)"}},
        {"no age in the first year", bornThisYear, 2027, {"2027-05-10 Anna"}},
        {"anniversary without the age",
         Make(EventKind::Anniversary, "Nozze", Ymd(2001, 2, 28)),
         2028,
         {"2028-02-28 Nozze"}},
        {"all-day appointment",
         Make(EventKind::Appointment, "Visita", Ymd(2027, 6, 1)),
         2027,
         {"2027-06-01 Visita"}},
        {"timed appointment", timed, 2027, {"2027-06-01 9:30 Dentista; via Roma, 3"}},
        {"absence across the year's end", holidays, 2028, {"2028-01-01 Ferie", "2028-01-02 Ferie"}},
        {"weekly all day, last day included",
         gym,
         2027,
         {"2027-03-01 Palestra", "2027-03-08 Palestra", "2027-03-15 Palestra",
          "2027-03-22 Palestra"}},
        {"weekly timed, last day included",
         choir,
         2027,
         {"2027-03-03 21:00 Coro", "2027-03-10 21:00 Coro", "2027-03-17 21:00 Coro"}},
    };
}

// Each case is written as a one-event draft, read for its year, then reopened and compared field
// by field, so the writer, reader and opener must all agree.
TEST(EventsFileEditTest, EachKindIsReadOnItsDaysAndOpensAsItWasWritten) {
    for (const KindCase& c : KindCases()) {
        // The editor only writes events that EventProblem accepts, so an event it rejects would
        // prove nothing here.
        ASSERT_EQ(EventProblem(c.event), "") << c.what;
        EventsFileDraft draft;
        draft.Add(c.event);
        const std::string text = draft.Text(kStamp);
        EXPECT_EQ(ReadYear(text, c.year), c.days) << c.what << "\n" << text;

        // Reopening must give exactly one editable event; when it does not, kept.why is printed to
        // show what the opener could not take.
        const OpenedEventsFile again = OpenEventsText(text);
        ASSERT_TRUE(again.usable) << c.what;
        ASSERT_EQ(again.draft.Count(), 1u) << c.what;
        const ListedEvent listed = again.draft.Listed()[0];
        ASSERT_TRUE(listed.event) << c.what << ": " << listed.kept.why << "\n" << text;
        EditableEvent expected = c.event;
        // The UID is given at writing, so the expected event takes the opened one's UID before
        // every field is compared.
        expected.uid = listed.event->uid;
        ExpectSameEvent(*listed.event, expected, c.what);
        // An event written without a UID is expected to get one carrying this suffix.
        EXPECT_NE(listed.event->uid.find("@almarion"), std::string::npos);
        // Opened and saved unchanged: the same bytes.
        EXPECT_EQ(again.draft.Text("20300101T000000Z"), text) << c.what;
    }
}

// Another program's events: a rule with BYDAY and COUNT, a reminder, a zone, and things
// that are not events at all, with LF line ends and the calendar's own properties.
const std::string kForeignFile = "BEGIN:VCALENDAR\n"
                                 "VERSION:2.0\n"
                                 "PRODID:-//Altro//Agenda 1.0//EN\n"
                                 "X-WR-CALNAME:Casa\n"
                                 "BEGIN:VTIMEZONE\n"
                                 "TZID:Europe/Rome\n"
                                 "BEGIN:STANDARD\n"
                                 "DTSTART:19701025T030000\n"
                                 "TZOFFSETFROM:+0200\n"
                                 "TZOFFSETTO:+0100\n"
                                 "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\n"
                                 "END:STANDARD\n"
                                 "BEGIN:DAYLIGHT\n"
                                 "DTSTART:19700329T020000\n"
                                 "TZOFFSETFROM:+0100\n"
                                 "TZOFFSETTO:+0200\n"
                                 "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\n"
                                 "END:DAYLIGHT\n"
                                 "END:VTIMEZONE\n"
                                 "BEGIN:VEVENT\n"
                                 "UID:corso@altro\n"
                                 "DTSTAMP:20260101T000000Z\n"
                                 "DTSTART;TZID=Europe/Rome:20270301T183000\n"
                                 "RRULE:FREQ=WEEKLY;BYDAY=MO,WE;COUNT=4\n"
                                 "SUMMARY:Corso d'inglese\n"
                                 "  (livello B1)\n"
                                 "BEGIN:VALARM\n"
                                 "ACTION:DISPLAY\n"
                                 "TRIGGER:-PT15M\n"
                                 "DESCRIPTION:Corso\n"
                                 "END:VALARM\n"
                                 "END:VEVENT\n"
                                 "BEGIN:VTODO\n"
                                 "UID:todo@altro\n"
                                 "SUMMARY:Comprare il pane\n"
                                 "END:VTODO\n"
                                 "BEGIN:VEVENT\r\n"
                                 "UID:mio@almarion\r\n"
                                 "DTSTART;VALUE=DATE:20270704\r\n"
                                 "SUMMARY:Picnic\r\n"
                                 "END:VEVENT\r\n"
                                 "BEGIN:X-ALTRO-NOTA\n"
                                 "TESTO:qualcosa\n"
                                 "END:X-ALTRO-NOTA\n"
                                 "BEGIN:VEVENT\n"
                                 "UID:luogo@altro\n"
                                 "DTSTART;VALUE=DATE:20270705\n"
                                 "SUMMARY:Gita\n"
                                 "LOCATION:Lago\n"
                                 "END:VEVENT\n"
                                 "END:VCALENDAR\n";

// The foreign file holds a zone, a rule, an alarm, a VTODO, an unknown component, a LOCATION and
// one CRLF event among LF lines. Five rows are expected, none for the VTIMEZONE, and only the
// plain Picnic event is editable.
TEST(EventsFileEditTest, WhatTheEditorCannotShowIsListedWithWhyAndKeptByteForByte) {
    const OpenedEventsFile opened = OpenEventsText(kForeignFile);
    ASSERT_TRUE(opened.usable) << opened.problem;
    const std::vector<ListedEvent> listed = opened.draft.Listed();
    struct Row {
        bool editable;
        std::string summary, when, why;
    };
    // The folded summary is expected joined: the fold's first space is dropped and the second
    // kept, which leaves one space before the parenthesis. Times are shown as day/month/year.
    const std::vector<Row> expected = {
        {false, "Corso d'inglese (livello B1)", "01/03/2027 18:30",
         "promemoria, fuso orario, regola di ripetizione"},
        {false, "Comprare il pane", "", "attività"},
        {true, "Picnic", "04/07/2027", ""},
        {false, "", "", "componente sconosciuto"},
        {false, "Gita", "05/07/2027", "proprietà LOCATION"},
    };
    ASSERT_EQ(listed.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(listed[i].event.has_value(), expected[i].editable) << i;
        EXPECT_EQ(listed[i].kept.summary, expected[i].summary) << i;
        EXPECT_EQ(listed[i].kept.when, expected[i].when) << i;
        EXPECT_EQ(listed[i].kept.why, expected[i].why) << i;
    }
    // Unchanged, the draft writes the foreign file back byte for byte, mixed LF and CRLF line ends
    // included.
    EXPECT_EQ(opened.draft.Text(kStamp), kForeignFile);
}

// An older Mozilla program's blank lines between names and folded values hide nothing, and
// stay in the file.
TEST(EventsFileEditTest, BlankLinesHideNothingAndStayInTheFile) {
    // Every name is followed by a blank line and a folded continuation. The values must read as
    // joined, Natale on 25 December 2027, and the blank lines must survive saving.
    const std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Altro//IT\r\n"
                             "BEGIN:VEVENT\r\nUID\r\n\r\n :natale\r\nSUMMARY\r\n\r\n :Natale\r\n"
                             "DTSTART\r\n\r\n ;VALUE=DATE\r\n\r\n :20271225\r\nEND:VEVENT\r\n"
                             "END:VCALENDAR\r\n";
    const OpenedEventsFile opened = OpenEventsText(text);
    ASSERT_TRUE(opened.usable) << opened.problem;
    const std::vector<ListedEvent> listed = opened.draft.Listed();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].kept.summary, "Natale");
    EXPECT_EQ(listed[0].kept.when, "25/12/2027");
    EXPECT_EQ(opened.draft.Text(kStamp), text);
}

// Edits the one editable event, adds one and removes the VTODO, then checks that every other piece
// survives in place.
TEST(EventsFileEditTest, EditsLeaveTheKeptPiecesInTheirPlacesAndOrder) {
    OpenedEventsFile opened = OpenEventsText(kForeignFile);
    EventsFileDraft& draft = opened.draft;
    // Row 2 is Picnic, in the listing order the previous test checks.
    EditableEvent picnic = *draft.Listed()[2].event;
    picnic.summary = "Picnic al parco";
    picnic.day = Ymd(2027, 7, 11);
    draft.Replace(2, picnic);
    draft.Add(Make(EventKind::Appointment, "Nuovo", Ymd(2027, 3, 2)));
    // Add appends, so the VTODO is still row 1 after it.
    draft.Remove(1); // the VTODO, kept or not
    const std::string text = draft.Text(kStamp);

    // Every other piece of the file stands as it was, in its order.
    const std::vector<std::string> kept = {
        kForeignFile.substr(0, kForeignFile.find("BEGIN:VEVENT")),
        kForeignFile.substr(kForeignFile.find("BEGIN:VEVENT\nUID:corso"),
                            kForeignFile.find("BEGIN:VTODO") -
                                kForeignFile.find("BEGIN:VEVENT\nUID:corso")),
        kForeignFile.substr(kForeignFile.find("BEGIN:X-ALTRO-NOTA"),
                            kForeignFile.find("END:VCALENDAR") -
                                kForeignFile.find("BEGIN:X-ALTRO-NOTA")),
    };
    // Each piece is searched from where the previous one ended, so finding all three proves they
    // are intact and in order. The pieces are the header with its VTIMEZONE, the Corso event, and
    // the span from the unknown component to END:VCALENDAR, which holds Gita.
    std::size_t from = 0;
    for (const std::string& piece : kept) {
        const std::size_t at = text.find(piece, from);
        ASSERT_NE(at, std::string::npos) << piece;
        from = at + piece.size();
    }
    EXPECT_EQ(text.find("Comprare il pane"), std::string::npos);
    // The Picnic's old CRLF summary line must be gone, replaced by the edited event.
    EXPECT_EQ(text.find("SUMMARY:Picnic\r\n"), std::string::npos);
    // COUNT=4 with BYDAY=MO,WE, starting Monday 1 March 2027, gives 1, 3, 8 and 10 March at 18:30,
    // sorted by day among the other events.
    EXPECT_EQ(ReadYear(text, 2027),
              (std::vector<std::string>{"2027-03-01 18:30 Corso d'inglese (livello B1)",
                                        "2027-03-02 Nuovo",
                                        "2027-03-03 18:30 Corso d'inglese (livello B1)",
                                        "2027-03-08 18:30 Corso d'inglese (livello B1)",
                                        "2027-03-10 18:30 Corso d'inglese (livello B1)",
                                        "2027-07-05 Gita", "2027-07-11 Picnic al parco"}));
    // The edited event keeps its UID; the new one is added last, before the calendar's end.
    EXPECT_NE(text.find("UID:mio@almarion"), std::string::npos);
    // Together with the next check, this places the added event after the last kept piece and
    // before the calendar's end.
    EXPECT_LT(text.find("SUMMARY:Nuovo"), text.rfind("END:VCALENDAR"));
    EXPECT_GT(text.find("SUMMARY:Nuovo"), text.find("END:X-ALTRO-NOTA"));
}

// Merging copies only the other file's VEVENTs, each kept whole as a row, together with the zone
// they use.
TEST(EventsFileEditTest, MergedEventsComeWholeWithTheirZonesAndAreReadOnTheirDays) {
    EventsFileDraft draft;
    draft.Add(Make(EventKind::Appointment, "Mio", Ymd(2027, 1, 5)));
    // An empty string from Merge means the file was taken.
    ASSERT_EQ(draft.Merge(kForeignFile), "");
    const std::vector<ListedEvent> listed = draft.Listed();
    // The VEVENTs only, each kept whole, even the one the editor could have shown.
    ASSERT_EQ(listed.size(), 4u);
    // Only the event added here is editable. Picnic, editable when the file is opened, stays a
    // kept row once merged.
    EXPECT_TRUE(listed[0].event);
    for (std::size_t i = 1; i < listed.size(); ++i) {
        EXPECT_FALSE(listed[i].event) << i;
    }
    const std::string text = draft.Text(kStamp);
    const std::size_t zone = text.find("BEGIN:VTIMEZONE\nTZID:Europe/Rome");
    ASSERT_NE(zone, std::string::npos);
    // The Corso event must sit at the same distance after the zone as in the source, which shows
    // the zone was copied whole and placed just before the event that uses it.
    EXPECT_EQ(text.find("BEGIN:VEVENT\nUID:corso"),
              zone + (kForeignFile.find("BEGIN:VEVENT") - kForeignFile.find("BEGIN:VTIMEZONE")));
    EXPECT_EQ(text.find("VTODO"), std::string::npos);
    // The reader is expected to give seven events for 2027.
    EXPECT_EQ(ReadYear(text, 2027).size(), 7u); // Mio, 4 lessons, Picnic, Gita

    // Removing a merged event takes its zone with it.
    draft.Remove(1);
    // Row 1 is the Corso event, the only one that uses the zone.
    EXPECT_EQ(draft.Text(kStamp).find("VTIMEZONE"), std::string::npos);

    // A file the reader refuses is refused with the reader's cause, nothing added.
    EXPECT_EQ(draft.Merge("BEGIN:VCALENDAR\nBEGIN:VEVENT\n"),
              "il file è incompleto (manca END:VCALENDAR)");
    // A calendar with no event is refused too.
    EXPECT_EQ(draft.Merge("BEGIN:VCALENDAR\nEND:VCALENDAR\n"), "il file non contiene eventi");
    // The refused merges add nothing: four rows less the removed one leave three.
    EXPECT_EQ(draft.Count(), 3u);
}

// Nests depth unknown components inside one calendar, which adds one more level, so Nested(60) is
// 61 deep.
std::string Nested(int depth) {
    std::string text = "BEGIN:VCALENDAR\r\n";
    for (int i = 0; i < depth; ++i) {
        text += "BEGIN:X-A\r\n";
    }
    for (int i = 0; i < depth; ++i) {
        text += "END:X-A\r\n";
    }
    return text + "END:VCALENDAR\r\n";
}

// Builds count identical all-day events with no UID, all on 1 January 2027.
std::string ManyEvents(std::size_t count) {
    std::string text = "BEGIN:VCALENDAR\r\n";
    for (std::size_t i = 0; i < count; ++i) {
        text += "BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20270101\r\nSUMMARY:x\r\nEND:VEVENT\r\n";
    }
    return text + "END:VCALENDAR\r\n";
}

// Each text must either be refused with exactly the given reason and no events, or be opened and
// saved back unchanged.
TEST(EventsFileEditTest, HostileTextsAreRefusedOrKeptAsTheyStand) {
    struct Case {
        const char* what;
        std::string text;
        const char* problem; // "" opened, and saved unchanged
    };
    // The binary text is built with an explicit length so the embedded NUL stays in the string;
    // the plain const char* constructor would stop there. 300,000 levels lie far past the 64 the
    // message names, and 60 lie within them.
    const Case cases[] = {
        {"no END:VCALENDAR", "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nSUMMARY:x\r\nEND:VEVENT\r\n",
         "il file è incompleto (manca END:VCALENDAR)"},
        {"not a calendar", "ciao\r\n", "non è un file iCalendar (manca BEGIN:VCALENDAR)"},
        {"binary", std::string("BEGIN:VCALENDAR\r\n\0\r\nEND:VCALENDAR\r\n", 33),
         "non è un file iCalendar (contiene dati binari)"},
        {"300,000 nested components", Nested(300'000),
         "non è un file iCalendar leggibile (ha componenti annidati per più di 64 livelli)"},
        {"nesting within the limit", Nested(60), ""},
        {"more events than are listed", ManyEvents(kMaxEditedFileEvents + 1),
         "il file descrive più di 20000 eventi"},
        {"an event left open at the calendar's end",
         "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART:20270101\r\nSUMMARY:a\r\nEND:VCALENDAR\r\n",
         ""},
        {"stray and crossed END lines",
         "END:VEVENT\r\nBEGIN:VCALENDAR\r\nEND:VALARM\r\nBEGIN:VEVENT\r\nBEGIN:VALARM\r\n"
         "END:VEVENT\r\nEND:VALARM\r\nSUMMARY:fuori\r\nEND:VCALENDAR\r\nEND:VCALENDAR\r\n",
         ""},
        {"garbage around two calendars",
         "x\r\nBEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20270101\r\nSUMMARY:a\r\n"
         "END:VEVENT\r\nEND:VCALENDAR\r\n?\r\nBEGIN:VCALENDAR\r\n BEGIN:VEVENT\r\nEND:VCALENDAR",
         ""},
        {"byte-order mark and folded BEGIN",
         "\xEF\xBB\xBF"
         "BEGIN:VCALENDAR\r\nSUMMARY:a\r\n BEGIN:VEVENT\r\nEND:VCALENDAR\r\n",
         ""},
    };
    // Every text that opens must also accept a new event and reopen with one more row, so the
    // addition is not lost inside a broken structure.
    for (const Case& c : cases) {
        const OpenedEventsFile opened = OpenEventsText(c.text);
        EXPECT_EQ(opened.problem, c.problem) << c.what;
        EXPECT_EQ(opened.usable, *c.problem == '\0') << c.what;
        if (opened.usable) {
            EXPECT_EQ(opened.draft.Text(kStamp), c.text) << c.what;
            // Works on a copy, so the opened draft keeps its count for the comparison below.
            EventsFileDraft draft = opened.draft;
            draft.Add(Make(EventKind::Appointment, "Aggiunto", Ymd(2027, 2, 2)));
            const std::string text = draft.Text(kStamp);
            EXPECT_NE(text.find("SUMMARY:Aggiunto"), std::string::npos) << c.what;
            EXPECT_EQ(OpenEventsText(text).draft.Count(), opened.draft.Count() + 1) << c.what;
        } else {
            // A refused text leaves an empty draft.
            EXPECT_EQ(opened.draft.Count(), 0u) << c.what;
        }
    }
}

// Opening a file for editing keeps the reader's file limits.
TEST(EventsFileEditTest, FilesAreOpenedWithinTheReadersLimits) {
    // A folder under TMPDIR, or /tmp when that is unset, emptied first so earlier runs leave
    // nothing behind.
    const fs::path folder =
        fs::path(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") / "EventsFileEditTest";
    fs::remove_all(folder);
    fs::create_directories(folder);
    // A missing file: an empty calendar, a new file when saved.
    const OpenedEventsFile missing = OpenEventsFile((folder / "Eventi.ics").string());
    EXPECT_TRUE(missing.usable);
    EXPECT_EQ(missing.draft.Count(), 0u);
    // The empty draft's text must still read as a calendar with no events and no note.
    EXPECT_EQ(ReadYear(missing.draft.Text(kStamp), 2027), std::vector<std::string>{});
    // Larger than the reader takes (a sparse file), and a folder.
    const fs::path large = folder / "grande.ics";
    // Writes one byte, then sets the size one past the limit, so the file passes the limit without
    // 32 MB being written.
    std::ofstream(large).put('B');
    fs::resize_file(large, kMaxEventsFileBytes + 1);
    const struct {
        fs::path path;
        const char* problem;
    } refused[] = {{large, "il file è troppo grande (più di 32 MB)"},
                   {folder, "il percorso è una cartella"}};
    for (const auto& r : refused) {
        const OpenedEventsFile opened = OpenEventsFile(r.path.string());
        EXPECT_FALSE(opened.usable) << r.path;
        EXPECT_EQ(opened.problem, r.problem) << r.path;
        std::string text;
        // The plain text reader must refuse with the same cause as the opener.
        EXPECT_EQ(ReadEventsFileText(r.path.string(), text), r.problem);
    }
    fs::remove_all(folder);
}

TEST(EventsFileEditTest, ProblemsNameWhatToCorrect) {
    // Each event breaks one rule, and the message must name that rule. A summary of two spaces
    // counts as empty.
    EditableEvent blank = Make(EventKind::Appointment, "  ", Ymd(2027, 1, 1));
    EditableEvent tooLong = Make(EventKind::Appointment, "", Ymd(2027, 1, 1));
    // 601 copies of è make 1202 bytes in UTF-8, yet the message speaks of 600 characters.
    for (int i = 0; i < 601; ++i) {
        tooLong.summary += "è";
    }
    EditableEvent backwards = Make(EventKind::Absence, "Ferie", Ymd(2027, 8, 10));
    backwards.lastDay = Ymd(2027, 8, 9);
    EditableEvent endFirst = Make(EventKind::Appointment, "x", Ymd(2027, 1, 1));
    endFirst.start = chr::hours{10};
    endFirst.end = chr::hours{9};
    // 1500 lies before 1583, the first year the message allows.
    EditableEvent early = Make(EventKind::Anniversary, "x", Ymd(1500, 1, 1));
    const std::pair<EditableEvent, std::string> cases[] = {
        {blank, "Scrivere la descrizione dell'evento."},
        {tooLong, "La descrizione è più lunga di 600 caratteri."},
        {backwards, "L'ultimo giorno («Fino al») viene prima della data di inizio."},
        {endFirst, "L'ora di fine viene prima dell'ora di inizio."},
        {early, "La data non è valida: gli anni vanno dal 1583 al 2941."},
    };
    for (const auto& [event, problem] : cases) {
        EXPECT_EQ(EventProblem(event), problem);
    }
}

} // namespace
