/*
 * Tests the events reader by parsing calendar text for one year in one zone and comparing the
 * events it yields, as day, optional local time and summary, with each case. Parameterized files
 * cover zones, rules, overrides, multi-day events and text encodings, and each file is also read
 * cut in halves at every VEVENT. Bad texts must be refused or read with a reason. Volume tests
 * read 100,000 events, a ten-megabyte file, and a large file in a process that cannot start
 * threads. File-level tests check refused paths, and check that LoadEventsFiles reports each bad
 * file through the message hook while keeping the good ones.
 */
#include "CalendarTestSupport.h"

#include "EventsImport.h"
#include "EventsTestSupport.h"
#include "MessageHook.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>
#include <thread>

using namespace calendartest;
namespace chr = std::chrono;

using namespace eventstest;

namespace {

// Wraps the lines in a VEVENT whose UID is the hash of those lines. Distinct bodies get distinct
// UIDs, and the override case reaches its rule by hashing the same lines again.
std::string Event(const std::string& lines) {
    return "BEGIN:VEVENT\r\nUID:" + std::to_string(std::hash<std::string>{}(lines)) + "\r\n" +
           lines + "END:VEVENT\r\n";
}

// One file's events, with the 2026 days and local times the reader must give, in the reader's
// order.
struct ImportCase {
    const char* name;
    std::string events; // VEVENTs (and VTIMEZONEs) of the file
    std::vector<std::string> expected;
    // The zone times are shown in. AnotherCalendarZone sets New York, where 08:30 UTC on 15
    // January is 3:30.
    const char* zone = "Europe/Rome";
};

// Makes failure output show the case name instead of the struct's bytes.
void PrintTo(const ImportCase& c, std::ostream* os) {
    *os << c.name;
}

class ImportsEvents : public ::testing::TestWithParam<ImportCase> {};

// In Rome's zone, 08:30 UTC on 15 January is 9:30, and 22:30 UTC on 15 July, in summer time, is
// 0:30 on 16 July. An event must move to the local day as well as the local hour.
TEST_P(ImportsEvents, PlacesTheYearsOccurrencesOnLocalDays) {
    const ImportCase& c = GetParam();
    // Only 2026 is asked for. A weekly rule from 2024 ending 20 January 2026 gives 5, 12 and 19
    // January, and a COUNT of 1,000,000,000 from 7 December stops at the year's end: 7 and 28
    // December, the excluded 14th gone and the 21st moved to the 22nd.
    const EventsReadResult read = ParseEventsText(Calendar(c.events), 2026, c.zone);
    EXPECT_TRUE(read.used) << read.problem;
    EXPECT_EQ(read.problem, "");
    // A multi-day event appears on each of its days within the year. Neve, from 30 December to 3
    // January with the end excluded, gives 30 and 31 December. A shift from 23:00 on 10 June to
    // midnight on the 12th lists the 11th without a time and nothing on the 12th.
    EXPECT_EQ(Described(read.events), c.expected);
}

// A file cut into halves, wherever an event begins, reads as the whole file does: zones
// described in one half serve the other, overrides reach their rule across the cut.
TEST_P(ImportsEvents, ReadsTheSameWhereverItIsCutInHalves) {
    const ImportCase& c = GetParam();
    const std::string text = Calendar(c.events);
    // Cutting at npos leaves the text whole, the reference every cut is compared against.
    const EventsReadResult whole =
        ParseEventsTextCutFrom(text, 2026, c.zone, std::string_view::npos);
    // Tries a cut at each BEGIN:VEVENT, searching from one past the last match to reach the next.
    for (std::size_t at = text.find("BEGIN:VEVENT"); at != std::string::npos;
         at = text.find("BEGIN:VEVENT", at + 1)) {
        // In the override case the RECURRENCE-ID event can fall in the other half from its rule,
        // yet must still move the occurrence.
        const EventsReadResult halves = ParseEventsTextCutFrom(text, 2026, c.zone, at);
        // Every cut must be used, and must report the same problem as the whole file.
        EXPECT_TRUE(halves.used) << "cut at " << at;
        EXPECT_EQ(halves.problem, whole.problem) << "cut at " << at;
        EXPECT_EQ(Described(halves.events), Described(whole.events)) << "cut at " << at;
    }
}

// A zone given under a name that is not an IANA zone, so only the rules written here can place its
// times. In TwoCalendarsEachWithItsOwnZone the second calendar redefines the same TZID at a fixed
// +0100, so B at 20:00 stays 20:00 in Rome, while A, under this definition, is 1:00 on 11 March.
const std::string kNewYork = "BEGIN:VTIMEZONE\r\nTZID:New York\r\n"
                             "BEGIN:STANDARD\r\nDTSTART:19701101T020000\r\n"
                             "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\n"
                             "TZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\nEND:STANDARD\r\n"
                             "BEGIN:DAYLIGHT\r\nDTSTART:19700308T020000\r\n"
                             "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\n"
                             "TZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\nEND:DAYLIGHT\r\n"
                             "END:VTIMEZONE\r\n";

// As Outlook describes New York: rules from 1601.
const std::string kOutlookNewYork = "BEGIN:VTIMEZONE\r\nTZID:Eastern Standard Time\r\n"
                                    "BEGIN:STANDARD\r\nDTSTART:16010101T020000\r\n"
                                    "TZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\n"
                                    "RRULE:FREQ=YEARLY;BYDAY=1SU;BYMONTH=11\r\nEND:STANDARD\r\n"
                                    "BEGIN:DAYLIGHT\r\nDTSTART:16010101T020000\r\n"
                                    "TZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\n"
                                    "RRULE:FREQ=YEARLY;BYDAY=2SU;BYMONTH=3\r\nEND:DAYLIGHT\r\n"
                                    "END:VTIMEZONE\r\n";

// Worked times: Capodanno at 00:30 EST (UTC−5) on 1 January is 05:30 UTC and 6:30 in Rome. Ora
// doppia at 1:30 on 1 November is taken in standard time, so it is 06:30 UTC and 7:30 in Rome. The
// event at 17:30 on 31 December 2025 is 23:30 in Rome, still 2025, and is dropped. Ponte, from 31
// December to 2 January yearly, lists 1 January from its 2025 occurrence and 31 December from its
// 2026 one. The escaped newline becomes a space, and a stray single byte is expected converted to
// UTF-8 beside valid sequences.
INSTANTIATE_TEST_SUITE_P(
    Files, ImportsEvents,
    ::testing::Values(
        ImportCase{
            "ZoneRulesFrom1601AroundTheYearsChanges",
            kOutlookNewYork +
                Event("DTSTART;TZID=Eastern Standard Time:20260101T003000\r\n"
                      "SUMMARY:Capodanno\r\n") +
                Event("DTSTART;TZID=Eastern Standard Time:20260310T200000\r\n"
                      "SUMMARY:Call\r\n") +
                Event("DTSTART;TZID=Eastern Standard Time:20261101T013000\r\n"
                      "SUMMARY:Ora doppia\r\n") +
                Event("DTSTART;TZID=Eastern Standard Time:20251231T173000\r\n"
                      "SUMMARY:Ancora 2025 a Roma\r\n"),
            // 1:30 on 1 November comes twice in New York: the second, standard time.
            {"2026-01-01 6:30 Capodanno", "2026-03-11 1:00 Call", "2026-11-01 7:30 Ora doppia"}},
        ImportCase{"RulesOfOneKindFromDifferentYears",
                   Event("DTSTART;VALUE=DATE:19700315\r\nRRULE:FREQ=YEARLY\r\n"
                         "SUMMARY:Anna\r\n") +
                       Event("DTSTART;VALUE=DATE:19850315\r\nRRULE:FREQ=YEARLY\r\n"
                             "SUMMARY:Bruno\r\n") +
                       Event("DTSTART;TZID=Europe/Rome:20240101T180000\r\n"
                             "RRULE:FREQ=WEEKLY;UNTIL=20260120T000000Z\r\nSUMMARY:Coro\r\n") +
                       Event("DTSTART;TZID=Europe/Rome:20250602T180000\r\n"
                             "RRULE:FREQ=WEEKLY;UNTIL=20260120T000000Z\r\nSUMMARY:Yoga\r\n") +
                       Event("DTSTART;TZID=Europe/Rome:20251229T180000\r\n"
                             "RRULE:FREQ=WEEKLY;COUNT=2\r\nSUMMARY:Corso\r\n"),
                   {"2026-01-05 18:00 Coro", "2026-01-05 18:00 Yoga", "2026-01-05 18:00 Corso",
                    "2026-01-12 18:00 Coro", "2026-01-12 18:00 Yoga", "2026-01-19 18:00 Coro",
                    "2026-01-19 18:00 Yoga", "2026-03-15 Anna", "2026-03-15 Bruno"}},
        ImportCase{"DescriptionsRemindersAndOtherProgramsPropertiesAsideTheTitle",
                   Event("DTSTART;VALUE=DATE:20260505\r\nDESCRIPTION:Portare\r\n"
                         " SUMMARY:non questo\r\nX-GOOGLE-CONFERENCE:x\r\n"
                         "LOCATION:Roma\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\n"
                         "SUMMARY:Promemoria\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n"
                         "X-ALMARION-ETA:1\r\nSUMMARY:Cena\r\n"),
                   {"2026-05-05 Cena"}},
        ImportCase{"YearlyBirthdayFrom1970",
                   Event("DTSTART;VALUE=DATE:19700315\r\nRRULE:FREQ=YEARLY\r\n"
                         "SUMMARY:Compleanno Anna\r\n"),
                   {"2026-03-15 Compleanno Anna"}},
        ImportCase{"UtcTimesInWinterAndSummer",
                   Event("DTSTART:20260115T083000Z\r\nSUMMARY:Dentista\r\n") +
                       Event("DTSTART:20260715T223000Z\r\nSUMMARY:Notte\r\n"),
                   {"2026-01-15 9:30 Dentista", "2026-07-16 0:30 Notte"}},
        ImportCase{"ZoneOfTheFileAfterItsSummerTimeChange",
                   kNewYork + Event("DTSTART;TZID=New York:20260310T200000\r\nSUMMARY:Call\r\n"),
                   {"2026-03-11 1:00 Call"}},
        ImportCase{"ZoneDescribedAfterTheEventsThatUseIt",
                   Event("DTSTART;TZID=New York:20260310T200000\r\nSUMMARY:Call\r\n") +
                       Event("DTSTART;TZID=New York:20260311T080000\r\nSUMMARY:Caff\xC3\xA8\r\n") +
                       kNewYork,
                   {"2026-03-11 1:00 Call", "2026-03-11 13:00 Caff\xC3\xA8"}},
        ImportCase{"TwoCalendarsEachWithItsOwnZone",
                   kNewYork + Event("DTSTART;TZID=New York:20260310T200000\r\nSUMMARY:A\r\n") +
                       "END:VCALENDAR\r\nBEGIN:VCALENDAR\r\nVERSION:2.0\r\n" +
                       Event("DTSTART;TZID=New York:20260310T200000\r\nSUMMARY:B\r\n") +
                       "BEGIN:VTIMEZONE\r\nTZID:New York\r\nBEGIN:STANDARD\r\n"
                       "DTSTART:19700101T000000\r\nTZOFFSETFROM:+0100\r\n"
                       "TZOFFSETTO:+0100\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n",
                   {"2026-03-10 20:00 B", "2026-03-11 1:00 A"}},
        ImportCase{"AnotherCalendarZone",
                   Event("DTSTART:20260115T083000Z\r\nSUMMARY:Dentista\r\n"),
                   {"2026-01-15 3:30 Dentista"},
                   "America/New_York"},
        ImportCase{"WeeklyWithExceptionOverrideAndEndlessCount",
                   Event("DTSTART;TZID=Europe/Rome:20261207T180000\r\n"
                         "RRULE:FREQ=WEEKLY;COUNT=1000000000\r\n"
                         "EXDATE;TZID=Europe/Rome:20261214T180000\r\nSUMMARY:Palestra\r\n") +
                       "BEGIN:VEVENT\r\nUID:" +
                       std::to_string(std::hash<std::string>{}(
                           "DTSTART;TZID=Europe/Rome:20261207T180000\r\n"
                           "RRULE:FREQ=WEEKLY;COUNT=1000000000\r\n"
                           "EXDATE;TZID=Europe/Rome:20261214T180000\r\nSUMMARY:Palestra\r\n")) +
                       "\r\nRECURRENCE-ID;TZID=Europe/Rome:20261221T180000\r\n"
                       "DTSTART;TZID=Europe/Rome:20261222T190000\r\nSUMMARY:Spostata\r\n"
                       "END:VEVENT\r\n",
                   {"2026-12-07 18:00 Palestra", "2026-12-22 19:00 Spostata",
                    "2026-12-28 18:00 Palestra"}},
        ImportCase{"RdatesBesideTheStart",
                   Event("DTSTART;VALUE=DATE:20260201\r\n"
                         "RDATE;VALUE=DATE:20260301,20260401\r\nSUMMARY:Bolletta\r\n"),
                   {"2026-02-01 Bolletta", "2026-03-01 Bolletta", "2026-04-01 Bolletta"}},
        ImportCase{"CancelledLeftOut",
                   Event("DTSTART;VALUE=DATE:20260201\r\nSTATUS:CANCELLED\r\nSUMMARY:No\r\n"),
                   {}},
        ImportCase{"MultiDayOnEachDayInsideTheYear",
                   Event("DTSTART;VALUE=DATE:20261230\r\nDTEND;VALUE=DATE:20270103\r\n"
                         "SUMMARY:Neve\r\n") +
                       Event("DTSTART:20260610T210000Z\r\nDTEND:20260611T220000Z\r\n"
                             "SUMMARY:Turno lungo\r\n") +
                       Event("DTSTART:20260612T200000Z\r\nDTEND:20260612T220000Z\r\n"
                             "SUMMARY:Fino a mezzanotte\r\n"),
                   {"2026-06-10 23:00 Turno lungo", "2026-06-11 Turno lungo",
                    "2026-06-12 22:00 Fino a mezzanotte", "2026-12-30 Neve", "2026-12-31 Neve"}},
        ImportCase{"EscapedFoldedSummaryOnOneLine",
                   Event("DTSTART;VALUE=DATE:20260505\r\nSUMMARY:Cena\\, vino\\; e\\nballo "
                         "con gli\r\n  amici \xC3\xA0 Roma\r\n"),
                   {"2026-05-05 Cena, vino; e ballo con gli amici \xC3\xA0 Roma"}},
        ImportCase{"StrayLatinOneBytesBesideUtf8",
                   Event("DTSTART;VALUE=DATE:20260505\r\nSUMMARY:Caff\xE8 \xE2\x82\xAC 2\r\n"),
                   {"2026-05-05 Caff\xC3\xA8 \xE2\x82\xAC 2"}},
        ImportCase{"OtherYearsOnly",
                   Event("DTSTART;VALUE=DATE:20250505\r\nSUMMARY:Prima\r\n") +
                       Event("DTSTART;VALUE=DATE:20270505\r\nSUMMARY:Dopo\r\n") +
                       Event("DTSTART;VALUE=DATE:20100505\r\n"
                             "RRULE:FREQ=WEEKLY;UNTIL=20251224\r\nSUMMARY:Finita\r\n") +
                       Event("DTSTART;VALUE=DATE:20270101\r\nRRULE:FREQ=DAILY\r\n"
                             "SUMMARY:Futura\r\n"),
                   {}},
        ImportCase{"YearlyWholeDaysAtTheYearsEdges",
                   Event("DTSTART;VALUE=DATE:20001231\r\nRRULE:FREQ=YEARLY\r\n"
                         "SUMMARY:San Silvestro\r\n") +
                       Event("DTSTART;VALUE=DATE:20001231\r\nDTEND;VALUE=DATE:20010102\r\n"
                             "RRULE:FREQ=YEARLY\r\nSUMMARY:Ponte\r\n") +
                       Event("DTSTART;VALUE=DATE:20000101\r\nRRULE:FREQ=YEARLY\r\n"
                             "SUMMARY:Capodanno\r\n"),
                   {"2026-01-01 Ponte", "2026-01-01 Capodanno", "2026-12-31 San Silvestro",
                    "2026-12-31 Ponte"}},
        ImportCase{"RuleEndingOnNewYearsEveInUtcReachesTheYear",
                   Event("DTSTART:20251217T233000Z\r\n"
                         "RRULE:FREQ=WEEKLY;UNTIL=20251231T233000Z\r\nSUMMARY:Brindisi\r\n"),
                   {"2026-01-01 0:30 Brindisi"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Bad content: the file is refused (used false) or read with a note; never a crash.
struct BadCase {
    // Case name, used as the test name.
    const char* name;
    std::string content;
    // Whether the reader must use the file, or refuse it.
    bool used;
    // Searched as a substring of the problem, so any wording around it passes.
    const char* problemPart; // part of the Italian reason
    // Compared with the number of events read, unless it is kAnyNumber.
    std::size_t events;      // kAnyNumber: as many as the repetitions computed give
};

// The largest size_t, a count no read returns, meaning the count is not checked.
constexpr std::size_t kAnyNumber = static_cast<std::size_t>(-1);

void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

class BadEventsText : public ::testing::TestWithParam<BadCase> {};

// Every case must either be refused or read with a note containing problemPart.
TEST_P(BadEventsText, IsRefusedOrReadWithAReason) {
    const BadCase& c = GetParam();
    const EventsReadResult read = ParseEventsText(c.content, 2026, "Europe/Rome");
    EXPECT_EQ(read.used, c.used);
    EXPECT_NE(read.problem.find(c.problemPart), std::string::npos) << read.problem;
    if (c.events != kAnyNumber) {
        EXPECT_EQ(read.events.size(), c.events);
    }
}

// Overwrites one byte of an otherwise valid calendar with NUL, so only the check for binary data
// can refuse it.
std::string Binary() {
    std::string bytes = Calendar(Event("DTSTART;VALUE=DATE:20260101\r\nSUMMARY:X\r\n"));
    bytes[30] = '\0';
    return bytes;
}

// Truncated keeps the first 120 bytes, which drops END:VCALENDAR. DateOutOfRange mixes a bad event
// with a good one and expects the good one read, with a note counting one bad. An unknown TZID is
// read as local time with a note. An endless SECONDLY rule from 1900 must stop with a note rather
// than run without end.
INSTANTIATE_TEST_SUITE_P(
    Content, BadEventsText,
    ::testing::Values(
        BadCase{"Empty", "", false, "BEGIN:VCALENDAR", 0},
        BadCase{"NotICalendar", "Ciao, questo non è un calendario\n", false, "iCalendar", 0},
        BadCase{"Binary", Binary(), false, "binari", 0},
        BadCase{"Truncated",
                Calendar(Event("DTSTART;VALUE=DATE:20260101\r\nSUMMARY:X\r\n")).substr(0, 120),
                false, "incompleto", 0},
        BadCase{"EndWithoutBegin", "END:VCALENDAR\r\n", false, "iCalendar", 0},
        BadCase{"OnlyOtherComponents", "BEGIN:VTODO\r\nSUMMARY:x\r\nEND:VTODO\r\nEND:VCALENDAR\r\n",
                false, "iCalendar", 0},
        BadCase{"DateOutOfRange",
                Calendar(Event("DTSTART:99999999T999999\r\nSUMMARY:X\r\n") +
                         Event("DTSTART;VALUE=DATE:20260101\r\nSUMMARY:Buono\r\n")),
                true, "1 evento senza data valida", 1},
        BadCase{"MissingStart", Calendar(Event("SUMMARY:Senza data\r\n")), true,
                "senza data valida", 0},
        BadCase{"UnknownZoneTakenAsLocal",
                Calendar(Event("DTSTART;TZID=Marte/Olimpo:20260304T100000\r\nSUMMARY:M\r\n")), true,
                "\"Marte/Olimpo\" è sconosciuto", 1},
        BadCase{"EndlessSecondlyRuleStops",
                Calendar(Event("DTSTART:19000101T000000Z\r\nRRULE:FREQ=SECONDLY\r\n"
                               "SUMMARY:Tic\r\n")),
                true, "ripetizioni sono troppe", kAnyNumber}),
    [](const auto& info) { return std::string(info.param.name); });

// A byte-order mark and LF-only line ends must read like a plain CRLF file.
TEST(EventsText, ByteOrderMarkAndBareLineFeedsAreRead) {
    const std::string text = "\xEF\xBB\xBF"
                             "BEGIN:VCALENDAR\nVERSION:2.0\nBEGIN:VEVENT\nUID:1\n"
                             "DTSTART;VALUE=DATE:20260202\nSUMMARY:Con LF\nEND:VEVENT\n"
                             "END:VCALENDAR\n";
    const EventsReadResult read = ParseEventsText(text, 2026, "Europe/Rome");
    EXPECT_TRUE(read.used);
    EXPECT_EQ(Described(read.events), std::vector<std::string>{"2026-02-02 Con LF"});
}

// Blank lines are left out, as other readers leave them out: older Mozilla programs wrote one
// between a property's name and its folded value, and files joined by hand have them between
// calendars.
TEST(EventsText, BlankLinesAreLeftOut) {
    // Runs once with CRLF and once with LF. Each literal becomes the string end for its pass.
    for (const std::string end : {"\r\n", "\n"}) {
        // Appends the line end after each line, so the empty entries become blank lines at the
        // start, between a name and its folded value, between the two calendars and at the end.
        const auto lines = [&end](std::initializer_list<const char*> all) {
            std::string text;
            for (const char* line : all) {
                text += line + end;
            }
            return text;
        };
        const std::string text = lines({"",
                                        "BEGIN:VCALENDAR",
                                        "VERSION",
                                        "",
                                        " :2.0",
                                        "BEGIN:VEVENT",
                                        "UID",
                                        "",
                                        " :1",
                                        "SUMMARY",
                                        "",
                                        " :Natale",
                                        "DTSTART",
                                        "",
                                        " ;VALUE=DATE",
                                        "",
                                        " :20031225",
                                        "END:VEVENT",
                                        "END:VCALENDAR",
                                        "",
                                        "BEGIN:VCALENDAR",
                                        "VERSION:2.0",
                                        "BEGIN:VEVENT",
                                        "UID:2",
                                        "DTSTART;VALUE=DATE:20030501",
                                        "SUMMARY:Primo maggio",
                                        "END:VEVENT",
                                        "END:VCALENDAR",
                                        ""});
        // Events come back in day order, 1 May before 25 December, although Natale comes first in
        // the file.
        const EventsReadResult read = ParseEventsText(text, 2003, "Europe/Rome");
        EXPECT_TRUE(read.used);
        EXPECT_EQ(read.problem, "");
        EXPECT_EQ(Described(read.events),
                  (std::vector<std::string>{"2003-05-01 Primo maggio", "2003-12-25 Natale"}));
    }
}

// `count` timed events of 2026, in UTC.
std::string ManyEvents(int count) {
    std::string body;
    for (int i = 0; i < count; ++i) {
        char line[160];
        // Event i falls in month i%12+1 on day i%28+1 at i%24:i%60 UTC; for example i=30 is 3 July
        // at 06:30. Days stop at 28, so every month is valid, and the latest, 28 December at 23:59
        // UTC, is still 2026 in Rome.
        std::snprintf(line, sizeof line,
                      "BEGIN:VEVENT\r\nUID:e%d\r\nDTSTART:2026%02d%02dT%02d%02d00Z\r\n"
                      "SUMMARY:Evento %d\r\nEND:VEVENT\r\n",
                      i, i % 12 + 1, i % 28 + 1, i % 24, i % 60, i);
        body += line;
    }
    return Calendar(body);
}

// All 100,000 fall in 2026 in Rome's time, so none may be dropped.
TEST(EventsText, AHundredThousandEventsAreAllRead) {
    const EventsReadResult read = ParseEventsText(ManyEvents(100000), 2026, "Europe/Rome");
    EXPECT_TRUE(read.used);
    EXPECT_EQ(read.events.size(), 100000u);
}

// In a child process: reads `text` with the person's process limit reached, so that no
// thread can start. 0 when every event was read.
int ReadWithoutThreads(const std::string& text) {
    // Root is not held to the limit: the child gives up root first.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
        // Each setup step has its own exit code: 2 for dropping root, 3 for setting the limit, 4
        // when a thread still starts; 1 means a wrong reading.
        return 2;
    }
    // With RLIMIT_NPROC at zero, starting a thread is expected to throw system_error.
    const rlimit none{0, 0};
    if (setrlimit(RLIMIT_NPROC, &none) != 0) {
        return 3;
    }
    try {
        // Probes the limit with one empty thread.
        std::thread([] {}).join();
        return 4; // the limit does not hold here, so the test would show nothing
    } catch (const std::system_error&) {
    }
    const EventsReadResult read = ParseEventsText(text, 2026, "Europe/Rome");
    // All 2000 events from ManyEvents must come back, read on the calling thread.
    return read.used && read.problem.empty() && read.events.size() == 2000 ? 0 : 1;
}

// A large file is still read in full, on the calling thread, when no thread can start.
TEST(EventsText, ALargeFileIsReadWhenNoThreadCanStart) {
    const std::string text = ManyEvents(2000);
    // The text must be at least kReadInPiecesFromBytes long, so the reader takes the path it uses
    // for large files.
    ASSERT_GE(text.size(), kReadInPiecesFromBytes);
    // The death test runs the reading in a child process, so the lowered limits never reach the
    // test process. _Exit leaves without running destructors or exit handlers.
    EXPECT_EXIT(std::_Exit(ReadWithoutThreads(text)), ::testing::ExitedWithCode(0), "");
}

// The file-level refusals, and the message that names the file.
class EventsFiles : public ::testing::Test {
protected:
    // Each test gets a fresh temporary folder named events-files.
    EventsFiles() : folder_("events-files") {}
    TempFolder folder_;
};

// Builds each kind of refused path: a FIFO, a sparse file one byte over the limit, a symbolic link
// to itself, and a link to a character device.
TEST_F(EventsFiles, FoldersPipesDevicesLinkLoopsMissingAndHugeFilesAreRefusedWithTheirCause) {
    const fs::path fifo = folder_.path() / "pipe.ics";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path huge = folder_.path() / "huge.ics";
    WriteFile(huge, "");
    fs::resize_file(huge, kMaxEventsFileBytes + 1);
    const fs::path loop = folder_.path() / "loop.ics";
    // A link naming itself can never resolve, which makes the link loop.
    fs::create_symlink(loop, loop);
    const fs::path zero = folder_.path() / "zero.ics";
    fs::create_symlink("/dev/zero", zero);
    const struct {
        fs::path path;
        const char* reason;
    } cases[] = {
        {folder_.path(), "il percorso è una cartella"},
        {fifo, "non è un file normale"},
        {zero, "non è un file normale"},
        {loop, "troppi collegamenti simbolici"},
        {folder_.path() / "missing.ics", "il file non esiste"},
        {huge, "il file è troppo grande (più di 32 MB)"},
    };
    // ReadEventsFile must refuse each path with exactly its cause.
    for (const auto& c : cases) {
        const EventsReadResult read = ReadEventsFile(c.path.string(), 2026, "Europe/Rome");
        EXPECT_FALSE(read.used) << c.path;
        EXPECT_EQ(read.problem, c.reason) << c.path;
    }
}

TEST_F(EventsFiles, TenMegabytesAreRead) {
    std::string body;
    const std::string summary(100, 'x');
    // Spread over the year: a single day keeps only what its row could ever use.
    for (int i = 0; body.size() < 10 * 1024 * 1024; ++i) {
        char start[16];
        // The month is i%12+1 and the day i/12%28+1, which covers 12 × 28 = 336 days, moving to a
        // new day every 12 events.
        std::snprintf(start, sizeof start, "2026%02d%02d", i % 12 + 1, i / 12 % 28 + 1);
        body += "BEGIN:VEVENT\r\nUID:e" + std::to_string(i) + "\r\nDTSTART;VALUE=DATE:" + start +
                "\r\nSUMMARY:" + summary + "\r\nEND:VEVENT\r\n";
    }
    const fs::path file = folder_.path() / "big.ics";
    // With its 100-character summary each event takes about 177 bytes, so ten megabytes hold about
    // 59,000 events, above the 50,000 required.
    WriteFile(file, Calendar(body));
    const EventsReadResult read = ReadEventsFile(file.string(), 2026, "Europe/Rome");
    EXPECT_TRUE(read.used) << read.problem;
    EXPECT_EQ(read.problem, "");
    EXPECT_GT(read.events.size(), 50000u);
}

// The broken file is loaded first, so loading must carry on past it.
TEST_F(EventsFiles, LoadingTellsEachBadFileByNameAndKeepsTheGoodOnes) {
    const fs::path good = folder_.path() / "buono.ics";
    const fs::path bad = folder_.path() / "rotto.ics";
    WriteFile(good, Calendar(Event("DTSTART;VALUE=DATE:20260101\r\nSUMMARY:Buono\r\n")));
    WriteFile(bad, "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\n");
    std::vector<std::string> messages;
    // The hook collects each message instead of showing it, and the previous hook is restored
    // right after loading.
    const MessageHook previous =
        SetMessageHook([&](const std::string& text, MessageIcon) { messages.push_back(text); });
    const DayEventList events = LoadEventsFiles({bad.string(), good.string()}, 2026, "Europe/Rome");
    SetMessageHook(previous);
    EXPECT_EQ(Described(events), std::vector<std::string>{"2026-01-01 Buono"});
    // Exactly one message is expected, naming the bad file's path and its cause; the good file
    // adds none.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(bad.string()), std::string::npos);
    EXPECT_NE(messages[0].find("incompleto"), std::string::npos);
}

} // namespace
