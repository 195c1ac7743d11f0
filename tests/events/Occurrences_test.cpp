// Which occurrences a VEVENT has: each repetition source counted once, wall-clock times kept
// across clock changes, the latest version of an event, and a note for what is left out.

#include "EventsImport.h"
#include "EventsTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace eventstest;

namespace {

// Builds one VEVENT with the given UID. Equal UIDs across calls are what make the versions and
// overrides below compete with each other.
std::string Event(const std::string& uid, const std::string& lines) {
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\n" + lines + "END:VEVENT\r\n";
}

// One parameterised case. `year` is the year whose days the reading returns, and `expected` is the
// list of day rows in Describe's form, in the order the reading gives them.
struct OccurrenceCase {
    const char* name;
    int year;
    std::string events; // the VEVENTs of the file
    std::vector<std::string> expected;
    // Compared whole against the reading's note, so a case with a note must spell every part of
    // it, separators included.
    std::string problem = ""; // the note, "" for none
};

// Lets gtest print a failing case by its name instead of dumping its strings.
void PrintTo(const OccurrenceCase& c, std::ostream* os) {
    *os << c.name;
}

class Occurrences : public ::testing::TestWithParam<OccurrenceCase> {};

// Checks that each case is used and gives exactly its rows and note. Duplicated repetition sources
// (an RDATE equal to DTSTART or to a rule occurrence) must give one row, not two.
TEST_P(Occurrences, AreTheEventsOwnOnesOnceEach) {
    const OccurrenceCase& c = GetParam();
    // Only days of `c.year` come back. YearlyFromInsideTheGap starts in 2026 but yields just its
    // 2027 row.
    const EventsReadResult read = ParseEventsText(Calendar(c.events), c.year, "Europe/Rome");
    EXPECT_TRUE(read.used);
    EXPECT_EQ(read.problem, c.problem);
    EXPECT_EQ(Described(read.events), c.expected);
}

// Cuts the file at the start of every VEVENT in turn, including the first, where the first half
// holds only the calendar header. Each cut must give the same rows and note as the whole file.
TEST_P(Occurrences, AreTheSameWhereverTheFileIsCutInHalves) {
    const OccurrenceCase& c = GetParam();
    const std::string text = Calendar(c.events);
    // Searching again from `at + 1` moves past the match just found; searching from `at` would
    // loop forever on it.
    for (std::size_t at = text.find("BEGIN:VEVENT"); at != std::string::npos;
         at = text.find("BEGIN:VEVENT", at + 1)) {
        const EventsReadResult halves = ParseEventsTextCutFrom(text, c.year, "Europe/Rome", at);
        EXPECT_EQ(halves.problem, c.problem) << "cut at " << at;
        EXPECT_EQ(Described(halves.events), c.expected) << "cut at " << at;
    }
}

// An event on 1x January whose rule cannot be read, with escaped semicolons or without.
std::string Unreadable(int i) {
    // `i` must be a single digit: it is appended to "2026011", so 1 to 5 give 11 to 15 January.
    const std::string n = std::to_string(i);
    // Odd `i` gives a rule with a doubled "RRULE:" prefix. Even `i` gives an unknown FREQ behind
    // escaped semicolons, which EscapedSemicolonsInTheRuleRead shows are otherwise accepted. Both
    // kinds must be left out with a note.
    return Event("u" + n, "DTSTART;VALUE=DATE:2026011" + n + "\r\n" +
                              (i % 2 ? "RRULE:RRULE:AnythingRandom;FREQ=DAILY\r\n"
                                     : "RRULE:FREQ=SOMETIMES\\;COUNT=3\r\n") +
                              "SUMMARY:R" + n + "\r\n");
}

// A worked example for RdateInItsOwnZone: 10:00 in New York (UTC−5) is 15:00 UTC, which is 16:00
// in Rome (UTC+1). The end, 02:00 New York, is 08:00 Rome on 2 January, which shows as a row
// without a time. The RDATE at 9:00 Rome runs its 16 hours into 1:00 on 13 May.
INSTANTIATE_TEST_SUITE_P(
    Faults, Occurrences,
    ::testing::Values(
        // A long event (16 hours) in New York, once more on a date of Rome's clock.
        OccurrenceCase{"RdateInItsOwnZone",
                       2027,
                       Event("r", "DTSTART;TZID=America/New_York:20270101T100000\r\n"
                                  "DTEND;TZID=America/New_York:20270102T020000\r\n"
                                  "RDATE;TZID=Europe/Rome:20270512T090000\r\nSUMMARY:Volo\r\n"),
                       {"2027-01-01 16:00 Volo", "2027-01-02 Volo", "2027-05-12 9:00 Volo",
                        "2027-05-13 Volo"}},
        // Summer time begins in Rome on 29 March 2026 at 2:00; 2:30 does not exist that day.
        OccurrenceCase{"DailyAcrossTheClockChange",
                       2026,
                       Event("d", "DTSTART;TZID=Europe/Rome:20260328T023000\r\n"
                                  "RRULE:FREQ=DAILY;COUNT=4\r\nSUMMARY:Pillola\r\n"),
                       {"2026-03-28 2:30 Pillola", "2026-03-29 3:30 Pillola",
                        "2026-03-30 2:30 Pillola", "2026-03-31 2:30 Pillola"}},
        OccurrenceCase{
            "DailyFromInsideTheGap",
            2026,
            Event("g", "DTSTART;TZID=Europe/Rome:20260329T023000\r\n"
                       "RRULE:FREQ=DAILY;COUNT=3\r\nSUMMARY:Pillola\r\n"),
            {"2026-03-29 3:30 Pillola", "2026-03-30 2:30 Pillola", "2026-03-31 2:30 Pillola"}},
        OccurrenceCase{"YearlyFromInsideTheGap",
                       2027,
                       Event("y", "DTSTART;TZID=Europe/Rome:20260329T023000\r\n"
                                  "RRULE:FREQ=YEARLY\r\nSUMMARY:Ricorrenza\r\n"),
                       {"2027-03-29 2:30 Ricorrenza"}},
        OccurrenceCase{"RdatesOnTheStartAndOnTheRule",
                       2026,
                       Event("p", "DTSTART;TZID=Europe/Rome:20260601T100000\r\n"
                                  "RRULE:FREQ=WEEKLY;COUNT=2\r\n"
                                  "RDATE;TZID=Europe/Rome:20260601T100000,20260608T100000,"
                                  "20260610T100000\r\nRDATE:20260601T080000Z\r\n"
                                  "SUMMARY:P3 doppio\r\n"),
                       {"2026-06-01 10:00 P3 doppio", "2026-06-08 10:00 P3 doppio",
                        "2026-06-10 10:00 P3 doppio"}},
        OccurrenceCase{"VersionsBySequence",
                       2026,
                       Event("v", "SEQUENCE:1\r\nDTSTART;VALUE=DATE:20260501\r\nSUMMARY:uno\r\n") +
                           Event("v", "SEQUENCE:2\r\nDTSTART;VALUE=DATE:20260502\r\n"
                                      "SUMMARY:due\r\n") +
                           Event("v", "LAST-MODIFIED:20260401T000000Z\r\n"
                                      "DTSTART;VALUE=DATE:20260503\r\nSUMMARY:zero\r\n"),
                       {"2026-05-02 due"}},
        OccurrenceCase{"VersionsByLastModifiedThenStampThenPlace",
                       2026,
                       Event("m", "LAST-MODIFIED:20260402T000000Z\r\n"
                                  "DTSTART;VALUE=DATE:20260601\r\nSUMMARY:tardi\r\n") +
                           Event("m", "LAST-MODIFIED:20260401T000000Z\r\n"
                                      "DTSTART;VALUE=DATE:20260602\r\nSUMMARY:presto\r\n") +
                           Event("s", "DTSTAMP:20260402T000000Z\r\n"
                                      "DTSTART;VALUE=DATE:20260701\r\nSUMMARY:timbro\r\n") +
                           Event("s", "DTSTAMP:20260401T000000Z\r\n"
                                      "DTSTART;VALUE=DATE:20260702\r\nSUMMARY:vecchio\r\n") +
                           Event("o", "DTSTART;VALUE=DATE:20260801\r\nSUMMARY:test123\r\n") +
                           Event("o", "DTSTART;VALUE=DATE:20260801\r\nSUMMARY:test123\r\n"),
                       {"2026-06-01 tardi", "2026-07-01 timbro", "2026-08-01 test123"}},
        // 4 March 2027 is a Thursday.
        OccurrenceCase{"StartOffTheRuleCountsFirst",
                       2027,
                       Event("t", "DTSTART;VALUE=DATE:20270304\r\n"
                                  "RRULE:FREQ=WEEKLY;BYDAY=MO,FR;COUNT=3\r\nSUMMARY:Corso\r\n"),
                       {"2027-03-04 Corso", "2027-03-05 Corso", "2027-03-08 Corso"}},
        OccurrenceCase{"SecondRuleAlsoRead",
                       2026,
                       Event("2", "DTSTART;VALUE=DATE:20260105\r\nRRULE:FREQ=WEEKLY;COUNT=2\r\n"
                                  "RRULE:FREQ=MONTHLY;COUNT=2\r\nSUMMARY:Due regole\r\n"),
                       {"2026-01-05 Due regole", "2026-01-12 Due regole", "2026-02-05 Due regole"}},
        OccurrenceCase{"InvalidRuleNamed",
                       2026,
                       Event("i", "DTSTART;VALUE=DATE:20260105\r\n"
                                  "RRULE:RRULE:AnythingRandom;FREQ=DAILY\r\nSUMMARY:Rotta\r\n"),
                       {"2026-01-05 Rotta"},
                       "evento \"Rotta\": regola di ripetizione illeggibile, tralasciata"},
        OccurrenceCase{"UntilBeforeTheStartNamed",
                       2026,
                       Event("b", "DTSTART;VALUE=DATE:20260310\r\n"
                                  "RRULE:FREQ=DAILY;UNTIL=20260301\r\nSUMMARY:Rovescio\r\n"),
                       {"2026-03-10 Rovescio"},
                       "evento \"Rovescio\": la ripetizione finisce prima dell'inizio"},
        OccurrenceCase{"EscapedSemicolonsInTheRuleRead",
                       2026,
                       Event("e", "DTSTART;VALUE=DATE:20260106\r\n"
                                  "RRULE:FREQ=WEEKLY\\;BYDAY=TU\\;COUNT=2\r\nSUMMARY:Scappata\r\n"),
                       {"2026-01-06 Scappata", "2026-01-13 Scappata"}},
        OccurrenceCase{
            "UnreadableRulesNamedAFewThenCounted",
            2026,
            Unreadable(1) + Unreadable(2) + Unreadable(3) + Unreadable(4) + Unreadable(5),
            {"2026-01-11 R1", "2026-01-12 R2", "2026-01-13 R3", "2026-01-14 R4", "2026-01-15 R5"},
            "evento \"R1\": regola di ripetizione illeggibile, tralasciata; "
            "evento \"R2\": regola di ripetizione illeggibile, tralasciata; "
            "evento \"R3\": regola di ripetizione illeggibile, tralasciata; "
            "e altri 2 eventi con ripetizioni tralasciate"}),
    [](const auto& info) { return std::string(info.param.name); });

// Filler events of 2026 up to `bytes`, none of them on 1 or 2 May.
std::string Filler(std::size_t bytes) {
    // Fills June 10 to 29 (10 + i % 20), so filler rows never fall on the May days checked below.
    // It stops only once at least `bytes` have been added.
    std::string body;
    for (int i = 0; body.size() < bytes; ++i) {
        body += Event("f" + std::to_string(i), "DTSTART;VALUE=DATE:202606" +
                                                   std::to_string(10 + i % 20) +
                                                   "\r\nSUMMARY:Riempitivo\r\n");
    }
    return body;
}

// A large file read in two halves, the versions of each event on both sides of the cut: the
// latest version wins as in the file read whole.
TEST(EventVersions, AcrossTheHalvesOfALargeFileAsInTheWholeFile) {
    // Version A: SEQUENCE 3 early beats SEQUENCE 2 late, so "A prima" wins. Version B: neither
    // copy has SEQUENCE, LAST-MODIFIED or DTSTAMP, so place decides and the later "B dopo" wins.
    // Each pair straddles about 40 KiB of filler.
    const std::string text = Calendar(
        Event("a", "SEQUENCE:3\r\nDTSTART;VALUE=DATE:20260501\r\nSUMMARY:A prima\r\n") +
        Event("b", "DTSTART;VALUE=DATE:20260501\r\nSUMMARY:B prima\r\n") + Filler(40 * 1024) +
        Event("a", "SEQUENCE:2\r\nDTSTART;VALUE=DATE:20260502\r\nSUMMARY:A dopo\r\n") +
        Event("b", "DTSTART;VALUE=DATE:20260502\r\nSUMMARY:B dopo\r\n"));
    // Guards the test's point: the file must reach kReadInPiecesFromBytes, or the comparison below
    // would not involve the halves the test is about.
    ASSERT_GE(text.size(), kReadInPiecesFromBytes);
    // Keeps only the May rows, where the two versioned events land, dropping the June fillers.
    const auto mayFirst = [](const EventsReadResult& read) {
        std::vector<std::string> days;
        for (const std::string& row : Described(read.events)) {
            if (row.starts_with("2026-05-")) {
                days.push_back(row);
            }
        }
        return days;
    };
    // The default entry point is compared with a reading forced whole by cutting at npos.
    const EventsReadResult halves = ParseEventsText(text, 2026, "Europe/Rome");
    const EventsReadResult whole =
        ParseEventsTextCutFrom(text, 2026, "Europe/Rome", std::string_view::npos);
    const std::vector<std::string> expected{"2026-05-01 A prima", "2026-05-02 B dopo"};
    EXPECT_EQ(mayFirst(whole), expected);
    EXPECT_EQ(mayFirst(halves), expected);
    // Beyond May, every row must match too, fillers included.
    EXPECT_EQ(Described(halves.events), Described(whole.events));
}

// `bytes` of single events on June days, their UIDs beginning with `prefix`.
std::string Filler(const std::string& prefix, std::size_t bytes) {
    // Distinct prefixes keep the fillers of different calls from sharing UIDs. Shared UIDs would
    // turn fillers into versions of each other and drop rows.
    std::string body;
    for (int i = 0; body.size() < bytes; ++i) {
        body += Event(prefix + std::to_string(i), "DTSTART;VALUE=DATE:202606" +
                                                      std::to_string(10 + i % 20) +
                                                      "\r\nSUMMARY:Riempitivo\r\n");
    }
    return body;
}

// A zone named "Qui" with one fixed offset from 1970 on. Two calendars give it different offsets,
// so a reading that mixed them up would shift times.
std::string FixedZone(const std::string& offset) {
    return "BEGIN:VTIMEZONE\r\nTZID:Qui\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
           "TZOFFSETFROM:" +
           offset + "\r\nTZOFFSETTO:" + offset + "\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
}

// The rows of the days whose date begins with `prefix`, fillers left out.
std::vector<std::string> RowsOf(const EventsReadResult& read, const std::string& prefix) {
    // Filters by date prefix and drops rows whose text ends in "Riempitivo", so only the events
    // under test remain.
    std::vector<std::string> rows;
    for (const std::string& row : Described(read.events)) {
        if (row.starts_with(prefix) && !row.ends_with("Riempitivo")) {
            rows.push_back(row);
        }
    }
    return rows;
}

// A file read in pieces of any size reads as the whole file, whatever stands in other pieces:
// a weekly event in a zone its calendar describes at its end, its overridden and cancelled
// occurrences and the versions of another event further on, a second calendar describing a
// zone of the same name otherwise (and overriding an occurrence of its own UID, which the
// first calendar's rule keeps); and, with no override in the file, the versions of an event
// whose UID line is folded.
TEST(EventPieces, ReadAsTheWholeFileWhateverThePieceSize) {
    // First calendar: "Qui" is +0300, defined only after the events that use it. 9:00 there is
    // 06:00 UTC, which is 7:00 in Rome in January. The 12 January occurrence moves to 18:00 on the
    // 13th (16:00 Rome), and the 26 January one is cancelled. Of "v", SEQUENCE 2 twice ties and
    // the later "V tre" wins. Second calendar: "Qui" is −0500, so 9:00 on 20 January is 15:00
    // Rome. Its override of the 19th does not remove the first calendar's 19 January row.
    const std::string spread =
        Calendar(Event("w", "DTSTART;TZID=Qui:20260105T090000\r\n"
                            "RRULE:FREQ=WEEKLY;COUNT=20\r\nSUMMARY:Settimanale\r\n") +
                 Filler("a", 3000) +
                 Event("w", "RECURRENCE-ID;TZID=Qui:20260112T090000\r\n"
                            "DTSTART;TZID=Qui:20260113T180000\r\nSUMMARY:Spostato\r\n") +
                 Event("v", "SEQUENCE:1\r\nDTSTART;VALUE=DATE:20260701\r\nSUMMARY:V uno\r\n") +
                 Filler("b", 3000) +
                 Event("v", "SEQUENCE:2\r\nDTSTART;VALUE=DATE:20260702\r\nSUMMARY:V due\r\n") +
                 Filler("c", 3000) +
                 Event("v", "SEQUENCE:2\r\nDTSTART;VALUE=DATE:20260703\r\nSUMMARY:V tre\r\n") +
                 Event("w", "RECURRENCE-ID;TZID=Qui:20260126T090000\r\nSTATUS:CANCELLED\r\n"
                            "DTSTART;TZID=Qui:20260126T090000\r\nSUMMARY:Annullato\r\n") +
                 Filler("d", 2000) + FixedZone("+0300")) +
        Calendar(Event("x", "DTSTART;TZID=Qui:20260310T120000\r\nSUMMARY:Altro\r\n") +
                 Filler("e", 2000) +
                 Event("w", "RECURRENCE-ID;TZID=Qui:20260119T090000\r\n"
                            "DTSTART;TZID=Qui:20260120T090000\r\nSUMMARY:Altrove\r\n") +
                 FixedZone("-0500"));
    // RFC 5545 unfolding joins "U", "ID:p" and "q" into UID:pq, so this event and the later "pq"
    // are versions of one event. SEQUENCE 5 beats 1, so "P nuovo" wins.
    const std::string folded =
        Calendar("BEGIN:VEVENT\r\nU\r\n ID:p\r\n q\r\nSEQUENCE:5\r\nDTSTART;VALUE=DATE:20260704\r\n"
                 "SUMMARY:P nuovo\r\nEND:VEVENT\r\n" +
                 Filler("f", 3000) +
                 Event("pq", "SEQUENCE:1\r\nDTSTART;VALUE=DATE:20260705\r\nSUMMARY:P vecchio\r\n"));
    // Holds references to `spread` and `folded`, which outlive the loop. The January and July rows
    // are checked only against the whole reading; pieces are then compared row for row.
    const struct {
        const std::string& text;
        std::vector<std::string> january;
        std::vector<std::string> july;
    } cases[] = {
        {spread,
         {"2026-01-05 7:00 Settimanale", "2026-01-13 16:00 Spostato", "2026-01-19 7:00 Settimanale",
          "2026-01-20 15:00 Altrove"},
         {"2026-07-03 V tre"}},
        {folded, {}, {"2026-07-04 P nuovo"}},
    };
    for (const auto& c : cases) {
        const EventsReadResult whole =
            ParseEventsTextCutFrom(c.text, 2026, "Europe/Rome", std::string_view::npos);
        EXPECT_EQ(whole.problem, "");
        EXPECT_EQ(RowsOf(whole, "2026-01-"), c.january);
        EXPECT_EQ(RowsOf(whole, "2026-07-"), c.july);
        // The piece sizes range from smaller than a single event to larger than several fillers
        // together, so cuts fall inside events and in between them.
        for (const std::size_t pieceBytes : {150, 700, 1500, 4000, 9000}) {
            const EventsReadResult pieces =
                ParseEventsTextInPieces(c.text, 2026, "Europe/Rome", pieceBytes);
            EXPECT_EQ(pieces.problem, whole.problem) << "pieces of " << pieceBytes;
            EXPECT_EQ(Described(pieces.events), Described(whole.events))
                << "pieces of " << pieceBytes;
        }
    }
}

} // namespace
