#include "CalendarTestSupport.h"

#include "EventsImport.h"
#include "MessageHook.h"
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
    EXPECT_EQ(byUid["20260406-festa@almarion"], "Lunedì dell'Angelo 20260406");
    EXPECT_EQ(byUid["20261225-festa@almarion"], "Natale 20261225");
    EXPECT_EQ(byUid["20261102-festa@almarion"], "Commemorazione dei defunti 20261102");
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

// Each row: what is chosen, then the categories exported and whether Easter Monday (25 April
// 2011, also the day of the liberation) is there under its own name or the liberation's.
struct ChoiceCase {
    const char* what;
    ExportChoices choices;
    std::set<std::string> categories;
    const char* aprilTwentyFifth; // "" when the day has no event
};

TEST(YearExport, ChoicesChooseWhatGoesIn) {
    const ChoiceCase cases[] = {
        {"the calendar's usual", {}, {"Festività", "Ricorrenza"}, "Lunedì dell'Angelo"},
        {"no Easter", {.easter = false}, {"Festività", "Ricorrenza"}, "Festa della liberazione"},
        {"Easter alone", {.holidays = false}, {"Festività"}, "Lunedì dell'Angelo"},
        {"nothing", {.holidays = false, .easter = false}, {}, ""},
        {"moon alone", {.holidays = false, .easter = false, .moon = true}, {"Luna"}, ""},
        {"zodiac alone", {.holidays = false, .easter = false, .zodiac = true}, {"Zodiaco"}, ""},
        {"rota alone", {.holidays = false, .easter = false, .rota = true}, {"Turno"}, ""},
        {"own events, but no files",
         {.holidays = false, .easter = false, .ownEvents = true},
         {},
         ""},
        {"saints alone",
         {.holidays = false, .easter = false, .saints = true},
         {"Santo del giorno"},
         ""},
        {"the holidays with the patron of Venice, whose feast is also 25 April",
         {.patronPlace = "Venezia"},
         {"Festività", "Ricorrenza", "Festività locale"},
         "Lunedì dell'Angelo"},
        {"the patron goes with the holidays",
         {.holidays = false, .easter = false, .patronPlace = "Venezia"},
         {},
         ""},
        {"no patron for coordinates",
         {.patronPlace = "45.44,12.33"},
         {"Festività", "Ricorrenza"},
         "Lunedì dell'Angelo"},
    };
    for (const ChoiceCase& c : cases) {
        const std::string text = YearAsIcs(2011, c.choices, Shift(), {}, {}, kStamp);
        std::set<std::string> categories;
        std::string aprilTwentyFifth;
        int easterDays = 0;
        for (const ReadBack& e : ReadWithLibical(text)) {
            categories.insert(e.category);
            if (e.uid == "20110425-festa@almarion") {
                aprilTwentyFifth = e.summary;
            }
            easterDays += e.summary == "Pasqua" || e.summary == "Lunedì dell'Angelo";
        }
        EXPECT_EQ(categories, c.categories) << c.what;
        EXPECT_EQ(aprilTwentyFifth, c.aprilTwentyFifth) << c.what;
        EXPECT_EQ(easterDays, c.choices.easter ? 2 : 0) << c.what;
        const std::size_t name = text.find("\r\nX-WR-CALNAME:Almarion 2011\r\n");
        EXPECT_NE(name, std::string::npos) << c.what;
        EXPECT_LT(name, text.find("BEGIN:VEVENT")) << c.what << ": in the calendar's head";
    }
}

TEST(YearExport, HolidaysCarryTheirFullNames) {
    std::map<std::string, std::string> byDay;
    for (const ReadBack& e :
         ReadWithLibical(YearAsIcs(2027, ExportChoices{}, {}, {}, {}, kStamp))) {
        byDay[e.start] = e.summary;
        EXPECT_EQ(e.summary.find("S. "), std::string::npos) << e.summary;
        EXPECT_EQ(e.summary.find("Patr"), std::string::npos) << e.summary;
    }
    EXPECT_EQ(byDay["20270329"], "Lunedì dell'Angelo");
    EXPECT_EQ(byDay["20271102"], "Commemorazione dei defunti");
    EXPECT_EQ(byDay["20270429"], "Santa Caterina da Siena, patrona d'Italia");
    EXPECT_EQ(byDay["20270815"], "Assunzione della Beata Vergine Maria");
    EXPECT_EQ(byDay["20271226"], "Santo Stefano");
    EXPECT_EQ(byDay["20271225"], "Natale");
}

// The patron's feast on its day of the year, named with its place; the saint of every day,
// 29 February in a leap year only.
TEST(YearExport, PatronFeastAndSaintsOnTheirDays) {
    struct Case {
        std::int16_t year;
        const char* place;
        const char* patronUid;
        const char* patron;
        std::size_t saints;
    };
    const Case kCases[] = {
        {2027, "Bolzano", "20270517-patrono@almarion", "B. Arrigo da Bolzano, patrono di Bolzano",
         365},
        {2024, "Catania", "20240205-patrono@almarion", "S. Agata, patrona di Catania", 366},
    };
    for (const Case& c : kCases) {
        const ExportChoices choices{.saints = true, .patronPlace = c.place};
        std::map<std::string, ReadBack> byUid;
        std::size_t saints = 0;
        for (const ReadBack& e : ReadWithLibical(YearAsIcs(c.year, choices, {}, {}, {}, kStamp))) {
            byUid[e.uid] = e;
            saints += e.category == "Santo del giorno";
        }
        EXPECT_EQ(byUid[c.patronUid].summary, c.patron);
        EXPECT_EQ(byUid[c.patronUid].category, "Festività locale");
        EXPECT_TRUE(byUid[c.patronUid].dateOnly);
        EXPECT_EQ(saints, c.saints) << c.year;
    }
}

// A person's events for 2027: what the export copies of them is named by the UID's first word.
constexpr char kOwnEvents[] =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Prova//IT\r\n"
    "BEGIN:VTIMEZONE\r\nTZID:Ora di Roma\r\n"
    "BEGIN:STANDARD\r\nDTSTART:19701025T030000\r\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\n"
    "TZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\n"
    "BEGIN:DAYLIGHT\r\nDTSTART:19700329T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\n"
    "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n"
    "BEGIN:VTIMEZONE\r\nTZID:Ora di Tokyo\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
    "TZOFFSETFROM:+0900\r\nTZOFFSETTO:+0900\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
    // Weekly from 2026, in the described zone, one occurrence of 2027 moved.
    "BEGIN:VEVENT\r\nUID:copiato-palestra\r\nDTSTAMP:20260101T000000Z\r\n"
    "DTSTART;TZID=Ora di Roma:20260105T180000\r\nDTEND;TZID=Ora di Roma:20260105T190000\r\n"
    "RRULE:FREQ=WEEKLY\r\nSUMMARY:Palestra\r\nCATEGORIES:Sport\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:copiato-palestra\r\nDTSTAMP:20260101T000000Z\r\n"
    "RECURRENCE-ID;TZID=Ora di Roma:20270111T180000\r\n"
    "DTSTART;TZID=Ora di Roma:20270112T180000\r\nDTEND;TZID=Ora di Roma:20270112T190000\r\n"
    "SUMMARY:Palestra (spostata)\r\nEND:VEVENT\r\n"
    // Every year since 1990, all day, with a reminder.
    "BEGIN:VEVENT\r\nUID:copiato-compleanno\r\nDTSTAMP:20260101T000000Z\r\n"
    "DTSTART;VALUE=DATE:19900314\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:Compleanno di Anna\r\n"
    "CATEGORIES:Compleanno\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Auguri\r\n"
    "TRIGGER:-PT15H\r\nEND:VALARM\r\nEND:VEVENT\r\n"
    // New Year's Eve in UTC, already 2027 in Rome.
    "BEGIN:VEVENT\r\nUID:copiato-brindisi\r\nDTSTAMP:20260101T000000Z\r\n"
    "DTSTART:20261231T233000Z\r\nSUMMARY:Brindisi\r\nEND:VEVENT\r\n"
    // Not in 2027: over before it, cancelled, or in Tokyo's zone still in 2026 in Rome.
    "BEGIN:VEVENT\r\nUID:escluso-passato\r\nDTSTAMP:20260101T000000Z\r\n"
    "DTSTART;VALUE=DATE:20250601\r\nRRULE:FREQ=DAILY;UNTIL=20261231\r\nSUMMARY:Corso\r\n"
    "END:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:escluso-annullato\r\nDTSTAMP:20260101T000000Z\r\n"
    "DTSTART;VALUE=DATE:20270501\r\nSTATUS:CANCELLED\r\nSUMMARY:Gita\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:escluso-tokyo\r\nDTSTAMP:20260101T000000Z\r\n"
    "DTSTART;TZID=Ora di Tokyo:20270101T070000\r\nSUMMARY:Chiamata\r\nEND:VEVENT\r\n"
    "END:VCALENDAR\r\n";

// The VEVENTs and VTIMEZONEs of an export that are not the program's own.
struct CopiedParts {
    std::multiset<std::string> uids;
    std::set<std::string> zones;
    std::map<std::string, std::string> categories; // by UID
    int alarms = 0;
};

CopiedParts CopiedPartsOf(const std::string& text) {
    CopiedParts parts;
    std::unique_ptr<icalcomponent, void (*)(icalcomponent*)> root{
        icalparser_parse_string(text.c_str()), icalcomponent_free};
    EXPECT_TRUE(root);
    if (!root) {
        return parts;
    }
    for (icalcomponent* z = icalcomponent_get_first_component(root.get(), ICAL_VTIMEZONE_COMPONENT);
         z; z = icalcomponent_get_next_component(root.get(), ICAL_VTIMEZONE_COMPONENT)) {
        parts.zones.insert(
            icalproperty_get_tzid(icalcomponent_get_first_property(z, ICAL_TZID_PROPERTY)));
    }
    for (icalcomponent* e = icalcomponent_get_first_component(root.get(), ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(root.get(), ICAL_VEVENT_COMPONENT)) {
        const std::string uid = icalcomponent_get_uid(e);
        if (uid.ends_with("@almarion")) {
            continue;
        }
        parts.uids.insert(uid);
        if (icalproperty* c = icalcomponent_get_first_property(e, ICAL_CATEGORIES_PROPERTY)) {
            parts.categories[uid] = icalproperty_get_categories(c);
        }
        parts.alarms += icalcomponent_count_components(e, ICAL_VALARM_COMPONENT);
        EXPECT_EQ(icalcomponent_count_errors(e), 0) << uid;
    }
    return parts;
}

// The day, start and text of each event, for comparing two readings.
std::multiset<std::string> Days(const DayEventList& events) {
    std::multiset<std::string> days;
    for (const DayEvent& e : events) {
        char day[32];
        std::snprintf(day, sizeof day, "%04d%02u%02u %lld ", static_cast<int>(e.day.year()),
                      static_cast<unsigned>(e.day.month()), static_cast<unsigned>(e.day.day()),
                      e.start ? static_cast<long long>(e.start->count()) : -1LL);
        days.insert(day + e.text);
    }
    return days;
}

// Records the messages told while it lives.
class ToldMessages {
public:
    ToldMessages()
        : previous_(SetMessageHook([this](const std::string& text, MessageIcon icon) {
              told.emplace_back(text, icon);
          })) {}
    ~ToldMessages() { SetMessageHook(std::move(previous_)); }
    std::vector<std::pair<std::string, MessageIcon>> told;

private:
    MessageHook previous_;
};

TEST(YearExport, OwnEventsOfTheYearAreCopiedWholeWithTheirZones) {
    TempFolder folder("export-own");
    WriteFile(folder.path() / "Eventi.ics", kOwnEvents);
    WriteFile(folder.path() / "altro.ics", kOwnEvents); // the same events again
    const ExportChoices onlyOwn{.holidays = false, .easter = false, .ownEvents = true};
    OwnEventsFiles own;
    own.paths = {(folder.path() / "Eventi.ics").string(), (folder.path() / "altro.ics").string()};
    ToldMessages messages;
    const std::string text = YearAsIcs(2027, onlyOwn, {}, {}, own, kStamp);
    EXPECT_TRUE(messages.told.empty());

    const CopiedParts parts = CopiedPartsOf(text);
    EXPECT_EQ(parts.uids, (std::multiset<std::string>{"copiato-palestra", "copiato-palestra",
                                                      "copiato-compleanno", "copiato-brindisi"}));
    EXPECT_EQ(parts.zones, std::set<std::string>{"Ora di Roma"});
    EXPECT_EQ(parts.categories.at("copiato-palestra"), "Sport");
    EXPECT_EQ(parts.categories.at("copiato-compleanno"), "Compleanno");
    EXPECT_EQ(parts.alarms, 1);

    // Read back, the export gives the days the person's file gives.
    const EventsReadResult original = ParseEventsText(kOwnEvents, 2027, "Europe/Rome");
    const EventsReadResult exported = ParseEventsText(text, 2027, "Europe/Rome");
    ASSERT_TRUE(exported.used) << exported.problem;
    EXPECT_EQ(Days(exported.events), Days(original.events));
    EXPECT_GT(exported.events.size(), 50u);
}

TEST(YearExport, AnUnusableEventsFileIsToldAndLeftOut) {
    TempFolder folder("export-own-unusable");
    WriteFile(folder.path() / "rotto.ics", "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\n");
    WriteFile(folder.path() / "grande.ics", std::string(kMaxExportedEventsFileBytes + 1, 'x'));
    WriteFile(folder.path() / "buono.ics", kOwnEvents);
    struct Case {
        const char* file;
        const char* cause;
    } const cases[] = {
        {"manca.ics", "il file non esiste"},
        {"rotto.ics", "il file è incompleto"},
        {"grande.ics", "troppo grande per l'esportazione (più di 8 MB)"},
    };
    for (const Case& c : cases) {
        OwnEventsFiles own;
        own.paths = {(folder.path() / c.file).string(), (folder.path() / "buono.ics").string()};
        ToldMessages messages;
        const std::string text = YearAsIcs(2027, {.ownEvents = true}, {}, {}, own, kStamp);
        ASSERT_EQ(messages.told.size(), 1u) << c.file;
        const std::string& told = messages.told[0].first;
        EXPECT_NE(told.find((folder.path() / c.file).string()), std::string::npos) << told;
        EXPECT_NE(told.find(c.cause), std::string::npos) << told;
        EXPECT_EQ(messages.told[0].second, MessageIcon::Error);
        EXPECT_EQ(CopiedPartsOf(text).uids.size(), 4u) << c.file << ": the other file's events";
    }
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
