// Events files written to harm or stall the reading: each is read within bounds, with the
// person told in Italian what was left out, and nothing of libical's own reaches them.

#include "CalendarTestSupport.h"

#include "EventsImport.h"
#include "EventsTestSupport.h"
#include "IcalInput.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <random>

using namespace calendartest;
namespace chr = std::chrono;

using namespace eventstest;

namespace {

std::string Event(const std::string& lines) {
    static int uid = 0;
    return "BEGIN:VEVENT\r\nUID:h" + std::to_string(++uid) + "\r\n" + lines + "END:VEVENT\r\n";
}

std::string Utf16(std::u16string_view text, bool bigEndian) {
    std::string bytes;
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

// A calendar of one all-day event "Ciao è 😀" on 5 January, in UTF-16.
std::u16string WideCalendar(std::u16string_view summary) {
    return u"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:w\r\n"
           u"DTSTART;VALUE=DATE:20260105\r\nSUMMARY:" +
           std::u16string(summary) + u"\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

struct HostileCase {
    const char* name;
    std::string content;
    bool used;
    const char* problemPart; // part of the Italian note or reason; "" for none at all
    std::vector<std::string> expected;
};

void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

class HostileEventsText : public ::testing::TestWithParam<HostileCase> {};

// Read whole and read in halves alike, without a word on standard error.
TEST_P(HostileEventsText, IsReadOrRefusedWithOurOwnWordsOnly) {
    const HostileCase& c = GetParam();
    for (const std::size_t cutFrom : {std::string_view::npos, c.content.size() / 2}) {
        ::testing::internal::CaptureStderr();
        const EventsReadResult read =
            ParseEventsTextCutFrom(c.content, 2026, "Europe/Rome", cutFrom);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(read.used, c.used) << read.problem;
        if (*c.problemPart == '\0') {
            EXPECT_EQ(read.problem, "");
        } else {
            EXPECT_NE(read.problem.find(c.problemPart), std::string::npos) << read.problem;
        }
        EXPECT_EQ(Described(read.events), c.expected);
    }
}

const std::string kFifth = Event("DTSTART;VALUE=DATE:20260105\r\nSUMMARY:Quinto\r\n");

std::string Nested(int levels) {
    std::string text = "BEGIN:VCALENDAR\r\n";
    for (int i = 1; i < levels; ++i) {
        text += "BEGIN:X-A\r\n";
    }
    for (int i = 1; i < levels; ++i) {
        text += "END:X-A\r\n";
    }
    return text + kFifth + "END:VCALENDAR\r\n";
}

// A zone that the file describes under a name that climbs out of a folder.
const std::string kClimbingZone = "BEGIN:VTIMEZONE\r\nTZID:../../Fuso\r\n"
                                  "BEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
                                  "TZOFFSETFROM:+0300\r\nTZOFFSETTO:+0300\r\nEND:STANDARD\r\n"
                                  "END:VTIMEZONE\r\n";

// `count` zone descriptions named Z0, Z1, ... (or all Z0), each an hour ahead of UTC.
std::string Zones(int count, bool distinct) {
    std::string zones;
    for (int i = 0; i < count; ++i) {
        zones += "BEGIN:VTIMEZONE\r\nTZID:Z" + std::to_string(distinct ? i : 0) +
                 "\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
                 "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
    }
    return zones;
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostileEventsText,
    ::testing::Values(
        HostileCase{
            "EndBeforeBegin", "END:VEVENT\r\n" + Calendar(kFifth), true, "", {"2026-01-05 Quinto"}},
        HostileCase{"EndTwice",
                    Calendar(kFifth + "END:VEVENT\r\n") + "END:VCALENDAR\r\n",
                    true,
                    "",
                    {"2026-01-05 Quinto"}},
        HostileCase{"Utf16LittleEndian",
                    "\xFF\xFE" + Utf16(WideCalendar(u"Ciao \u00E8 \U0001F600"), false),
                    true,
                    "",
                    {"2026-01-05 Ciao è 😀"}},
        HostileCase{"Utf16BigEndian",
                    "\xFE\xFF" + Utf16(WideCalendar(u"Ciao \u00E8 \U0001F600"), true),
                    true,
                    "",
                    {"2026-01-05 Ciao è 😀"}},
        HostileCase{"Utf16WithoutMarkUnpairedSurrogate",
                    Utf16(WideCalendar(u"Ciao \xD800!"), false),
                    true,
                    "",
                    {"2026-01-05 Ciao \uFFFD!"}},
        HostileCase{"Utf32IsNamed",
                    std::string("\xFF\xFE\0\0B\0\0\0E\0\0\0G\0\0\0I\0\0\0N\0\0\0:\0\0\0", 28),
                    false,
                    "UTF-32",
                    {}},
        HostileCase{"SixtyFourLevelsAreRead", Nested(64), true, "", {"2026-01-05 Quinto"}},
        HostileCase{"SixtyFiveLevelsAreRefused", Nested(65), false, "annidati", {}},
        HostileCase{
            "ClimbingZoneNameOfTheFileServes",
            Calendar(kClimbingZone +
                     Event("DTSTART;TZID=\"../../Fuso\":20260105T120000\r\nSUMMARY:Su\r\n")),
            true,
            "",
            {"2026-01-05 10:00 Su"}},
        HostileCase{"ClimbingZoneNameNamedAsWritten",
                    Calendar(Event("DTSTART;TZID=../../../../../etc/passwd:20260105T120000\r\n"
                                   "SUMMARY:Su\r\n")),
                    true,
                    "il fuso orario \"../../../../../etc/passwd\" è sconosciuto",
                    {"2026-01-05 12:00 Su"}},
        HostileCase{"SameZoneDescribedThousandsOfTimes",
                    Calendar(Zones(3000, false) +
                             Event("DTSTART;TZID=Z0:20260105T120000\r\nSUMMARY:Z\r\n")),
                    true,
                    "",
                    {"2026-01-05 12:00 Z"}},
        HostileCase{"MoreZonesThanACalendarUses",
                    Calendar(Zones(kMaxZoneDescriptions + 2, true) +
                             Event("DTSTART;TZID=Z0:20260105T120000\r\nSUMMARY:Z\r\n")),
                    true,
                    "2 descrizioni sono state tralasciate",
                    {"2026-01-05 12:00 Z"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A TZID naming a pipe through the zone folder: the pipe is never opened (libical would wait
// on it for a writer, or read it as a zone).
TEST(HostileZones, AZoneNameIsNeverAPath) {
    TempFolder folder("hostile-zone");
    const fs::path fifo = folder.path() / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Held open for reading and writing, so that an open by libical would not wait, and
    // holding a byte that such a reading would take.
    const int held = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::write(held, "x", 1), 1);
    const std::string climb = "../../../../../../../.." + fifo.string();
    const EventsReadResult read = ParseEventsText(
        Calendar(Event("DTSTART;TZID=" + climb + ":20260105T120000\r\nSUMMARY:P\r\n")), 2026,
        "Europe/Rome");
    pollfd waiting{held, POLLIN, 0};
    EXPECT_EQ(::poll(&waiting, 1, 0), 1) << "the pipe was read";
    ::close(held);
    EXPECT_NE(read.problem.find(climb), std::string::npos) << read.problem;
    EXPECT_EQ(Described(read.events), std::vector<std::string>{"2026-01-05 12:00 P"});
}

// In a child process whose memory is held to `megabytes`: 0 when `text` is read with the
// note `part`, 1 when it is read otherwise, and a crash or a refusal for lack of memory.
int ReadWithin(const std::string& text, rlim_t megabytes, const char* part) {
    const rlimit limit{megabytes << 20, megabytes << 20};
    if (setrlimit(RLIMIT_AS, &limit) != 0) {
        return 3;
    }
    const EventsReadResult read = ParseEventsText(text, 2026, "Europe/Rome");
    std::size_t longest = 0;
    for (const DayEvent& event : read.events) {
        longest = std::max(longest, event.text.size());
    }
    return read.used && read.problem.find(part) != std::string::npos && longest <= 2400 ? 0 : 1;
}

// Repetitions without end of an event a year long, and a year-long daily event with a text of
// a megabyte: what each day keeps is bounded, whatever the repetitions and spans.
TEST(HostileMemory, YearLongRepetitionsStayWithinAFewHundredMegabytes) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit";
#endif
    const std::string minutely =
        Calendar(Event("DTSTART:20260101T000000Z\r\nDTEND:20270101T000000Z\r\n"
                       "RRULE:FREQ=MINUTELY\r\nSUMMARY:Minuto\r\n"));
    EXPECT_EXIT(std::_Exit(ReadWithin(minutely, 768, "ripetizioni sono troppe")),
                ::testing::ExitedWithCode(0), "");
    const std::string daily = Calendar(
        Event("DTSTART;VALUE=DATE:20260101\r\nDTEND;VALUE=DATE:20270101\r\nRRULE:FREQ=DAILY\r\n"
              "SUMMARY:" +
              std::string(1 << 20, 'x') + "\r\n"));
    EXPECT_EXIT(std::_Exit(ReadWithin(daily, 768, "più eventi di quanti")),
                ::testing::ExitedWithCode(0), "");
}

// Daily rules enough to spend more than half of the repetition budget, and single events.
std::vector<std::string> BudgetEvents() {
    std::vector<std::string> events;
    for (int i = 0; i < 450; ++i) {
        events.push_back(Event("DTSTART:20250101T" + std::to_string(100000 + i % 60) +
                               "Z\r\nRRULE:FREQ=DAILY\r\nSUMMARY:D" + std::to_string(i) + "\r\n"));
    }
    for (int i = 0; i < 450; ++i) {
        events.push_back(Event("DTSTART;VALUE=DATE:2026" + std::string(i % 12 < 9 ? "0" : "") +
                               std::to_string(i % 12 + 1) + "15\r\nSUMMARY:S" + std::to_string(i) +
                               "\r\n"));
    }
    return events;
}

// The repetition budget is the file's: the rules grouped in one half give what they give
// spread over the file.
TEST(HostileRepetitions, GroupedOrShuffledTheSameEventsGiveTheSameDays) {
    std::vector<std::string> events = BudgetEvents();
    const auto read = [](const std::vector<std::string>& list) {
        std::string body;
        for (const std::string& e : list) {
            body += e;
        }
        const std::string text = Calendar(body);
        return ParseEventsTextCutFrom(text, 2026, "Europe/Rome", text.size() / 2);
    };
    const EventsReadResult grouped = read(events);
    std::shuffle(events.begin(), events.end(), std::mt19937{18});
    const EventsReadResult shuffled = read(events);
    EXPECT_EQ(grouped.problem, "");
    EXPECT_EQ(shuffled.problem, "");
    EXPECT_EQ(grouped.events.size(), 450u * 365 + 450);
    std::vector<std::string> a = Described(grouped.events);
    std::vector<std::string> b = Described(shuffled.events);
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
}

} // namespace
