#include "CalendarTestSupport.h"

#include "EventsImport.h"
#include "Windows1252.h"
#include "YearExport.h"

extern "C" {
#include <libical/ical.h>
}

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

using namespace calendartest;
namespace chr = std::chrono;

namespace {

constexpr chr::sys_seconds kStamp{chr::seconds{1700000000}}; // 2023-11-14 22:13:20 UTC

CalendarOptions AllOn() {
    CalendarOptions o;
    o.chkFasiSoleLuna = o.chkZodiaco = o.chkTurno = true;
    return o;
}

ShiftCycle Shift() {
    ShiftCycle s;
    // Field 0 is the start, the last field is never used.
    s.ShiftEntries = {"2",
                      " M ",
                      "Notte lunghissima già pianificata con il capo reparto e la "
                      "squadra di manutenzione straordinaria",
                      "",
                      "R",
                      "x"};
    s.ShiftStart = 2;
    return s;
}

// One exported event as libical reads it back.
struct ReadBack {
    std::string uid, start, summary, category, transp, stamp;
    bool dateOnly = false;
};

std::vector<ReadBack> ReadWithLibical(const std::string& text) {
    std::vector<ReadBack> events;
    std::unique_ptr<icalcomponent, void (*)(icalcomponent*)> root{
        icalparser_parse_string(text.c_str()), icalcomponent_free};
    if (!root || icalcomponent_isa(root.get()) != ICAL_VCALENDAR_COMPONENT) {
        return events;
    }
    for (icalcomponent* e = icalcomponent_get_first_component(root.get(), ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(root.get(), ICAL_VEVENT_COMPONENT)) {
        ReadBack r;
        r.uid = icalcomponent_get_uid(e);
        const icaltimetype start = icalcomponent_get_dtstart(e);
        r.dateOnly = start.is_date;
        r.start = icaltime_as_ical_string(start);
        r.summary = icalcomponent_get_summary(e);
        icalproperty* c = icalcomponent_get_first_property(e, ICAL_CATEGORIES_PROPERTY);
        r.category = c ? icalproperty_get_categories(c) : "";
        icalproperty* t = icalcomponent_get_first_property(e, ICAL_TRANSP_PROPERTY);
        r.transp = t ? icalproperty_get_value_as_string(t) : "";
        r.stamp = icaltime_as_ical_string(icalcomponent_get_dtstamp(e));
        EXPECT_EQ(icalcomponent_count_errors(e), 0) << r.uid;
        events.push_back(r);
    }
    return events;
}

TEST(YearExport, LibicalReadsEveryEventBackWithItsKindAndStableUid) {
    const std::string text = YearAsIcs(2026, AllOn(), Shift(), {}, kStamp);
    const std::vector<ReadBack> events = ReadWithLibical(text);
    ASSERT_FALSE(events.empty());

    std::set<std::string> uids;
    std::map<std::string, int> perCategory;
    std::map<std::string, std::string> byUid;
    for (const ReadBack& e : events) {
        EXPECT_TRUE(uids.insert(e.uid).second) << "duplicate UID " << e.uid;
        EXPECT_EQ(e.transp, "TRANSPARENT");
        EXPECT_EQ(e.stamp, "20231114T221320Z");
        EXPECT_EQ(e.dateOnly, e.category != "Luna") << e.uid;
        ++perCategory[e.category];
        byUid[e.uid] = e.summary + " " + e.start;
    }
    EXPECT_EQ(byUid["20260405-festa@almarion"], "Pasqua 20260405");
    EXPECT_EQ(byUid["20260406-festa@almarion"], "Dell'Angelo 20260406");
    EXPECT_EQ(byUid["20261225-festa@almarion"], "Natale 20261225");
    EXPECT_EQ(byUid["20261102-festa@almarion"], "Defunti 20261102");
    EXPECT_EQ(byUid["20260320-zodiaco@almarion"].substr(0, 6), "Ariete");
    // 1 January at position 2: the long entry, then "" (no event), "R", and back to " M ".
    EXPECT_EQ(byUid["20260101-turno@almarion"].substr(0, 12), "Turno: Notte");
    EXPECT_EQ(byUid.count("20260102-turno@almarion"), 0u);
    EXPECT_EQ(byUid["20260103-turno@almarion"], "Turno: R 20260103");
    EXPECT_EQ(byUid["20260104-turno@almarion"], "Turno: M 20260104");
    // Full moon of 3 January 2026, about 10:03 UT.
    EXPECT_EQ(byUid["20260103-luna@almarion"].substr(0, 22), "Luna piena 20260103T10");
    EXPECT_EQ(perCategory["Zodiaco"], 12);
    EXPECT_GE(perCategory["Luna"], 48);
    EXPECT_LE(perCategory["Luna"], 51);
    EXPECT_EQ(perCategory["Turno"], 365 - 91); // every fourth day from 2 January is empty
    // The thirteen public holidays, S. Francesco (a holiday again from 2026) among them;
    // S. Lucia falls on a Sunday in 2026 and stays a memorial day.
    EXPECT_EQ(perCategory["Festività"], 13);
    EXPECT_EQ(perCategory["Ricorrenza"], 5);

    // The next export (another stamp) names the same events.
    std::set<std::string> again;
    for (const ReadBack& e :
         ReadWithLibical(YearAsIcs(2026, AllOn(), Shift(), {}, kStamp + chr::hours{24}))) {
        again.insert(e.uid);
    }
    EXPECT_EQ(again, uids);
}

TEST(YearExport, LinesEndInCrLfAndAreFoldedAtSeventyFiveOctetsOnCharacterBoundaries) {
    const std::string text = YearAsIcs(2026, AllOn(), Shift(), {}, kStamp);
    EXPECT_TRUE(IsValidUtf8(text));
    EXPECT_NE(text.find("PRODID:-//Almarion//Almarion 1.2.0//IT\r\n"), std::string::npos);
    std::size_t folded = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        ASSERT_NE(end, std::string::npos) << "unterminated last line";
        const std::string line = text.substr(at, end - at);
        EXPECT_LE(line.size(), 75u) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos);
        folded += line.starts_with(" ") ? 1 : 0;
        at = end + 2;
    }
    EXPECT_GT(folded, 0u);
}

TEST(YearExport, OptionsChooseWhatGoesIn) {
    CalendarOptions none;
    const auto events = ReadWithLibical(YearAsIcs(2026, none, Shift(), {}, kStamp));
    std::set<std::string> categories;
    for (const ReadBack& e : events) {
        categories.insert(e.category);
    }
    EXPECT_EQ(categories, (std::set<std::string>{"Festività", "Ricorrenza"}));
}

TEST(YearExport, ImportingTheExportGivesTheSameDays) {
    const std::string text = YearAsIcs(2024, AllOn(), Shift(), {}, kStamp);
    const EventsReadResult read = ParseEventsText(text, 2024, "Europe/Rome");
    ASSERT_TRUE(read.used) << read.problem;
    EXPECT_EQ(read.problem, "");
    std::multiset<std::string> imported;
    for (const DayEvent& e : read.events) {
        char day[16];
        std::snprintf(day, sizeof day, "%04d%02u%02u", static_cast<int>(e.day.year()),
                      static_cast<unsigned>(e.day.month()), static_cast<unsigned>(e.day.day()));
        imported.insert(std::string(day) + " " + e.text);
    }
    std::multiset<std::string> exported;
    for (const ReadBack& e : ReadWithLibical(text)) {
        if (e.dateOnly) {
            exported.insert(e.start.substr(0, 8) + " " + e.summary);
        }
    }
    for (const std::string& day : exported) {
        EXPECT_EQ(imported.count(day), 1u) << day;
    }
    EXPECT_EQ(imported.size(), ReadWithLibical(text).size());
}

TEST(YearExport, PythonIcalendarReadsTheSameEvents) {
    TempFolder folder("export-python");
    const std::string text = YearAsIcs(2026, AllOn(), Shift(), {}, kStamp);
    WriteFile(folder.path() / "anno.ics", text);
    const ProcessResult run = RunProcess(
        // Debian's interpreter, where python3-icalendar is installed.
        {"/usr/bin/python3", "-c",
         "import sys, icalendar\n"
         "cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())\n"
         "for e in cal.walk('VEVENT'):\n"
         "    d = e.decoded('DTSTART')\n"
         "    print(str(e['UID']) + '|' + d.strftime('%Y%m%d') + '|' + str(e['SUMMARY']))\n",
         (folder.path() / "anno.ics").string()},
        folder.path());
    ASSERT_EQ(run.status, 0) << run.err;
    std::string expected;
    for (const ReadBack& e : ReadWithLibical(text)) {
        expected += e.uid + "|" + e.start.substr(0, 8) + "|" + e.summary + "\n";
    }
    EXPECT_EQ(run.out, expected);
}

TEST(YearExport, StampComesFromSourceDateEpoch) {
    setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
    EXPECT_EQ(ExportStamp(), kStamp);
    for (const char* unusable : {"12abc", "-1"}) { // the rule of SourceDateEpoch.h
        setenv("SOURCE_DATE_EPOCH", unusable, 1);
        EXPECT_GT(ExportStamp(), kStamp) << unusable << ": the current time";
    }
    unsetenv("SOURCE_DATE_EPOCH");
}

} // namespace
