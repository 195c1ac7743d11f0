#include "ZoneHistory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

IcalComponentPtr ParseCalendar(const std::string& zones) {
    const std::string text =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//prova//IT\r\n" + zones + "END:VCALENDAR\r\n";
    return IcalComponentPtr{icalparser_parse_string(text.c_str())};
}

// Berlin as Outlook writes it (rules from 1601), Lord Howe (a half-hour change, rules from
// 1981) and a zone whose rules the shortening leaves alone (every second year; a COUNT).
const std::string kZones =
    "BEGIN:VTIMEZONE\r\nTZID:Outlook\r\n"
    "BEGIN:STANDARD\r\nDTSTART:16010101T030000\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\n"
    "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10\r\nEND:STANDARD\r\n"
    "BEGIN:DAYLIGHT\r\nDTSTART:16010101T020000\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\n"
    "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n"
    "BEGIN:VTIMEZONE\r\nTZID:Lord Howe\r\n"
    "BEGIN:STANDARD\r\nDTSTART:19810405T020000\r\nTZOFFSETFROM:+1100\r\nTZOFFSETTO:+1030\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=4;BYDAY=1SU\r\nEND:STANDARD\r\n"
    "BEGIN:DAYLIGHT\r\nDTSTART:19811004T020000\r\nTZOFFSETFROM:+1030\r\nTZOFFSETTO:+1100\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=1SU\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n"
    "BEGIN:VTIMEZONE\r\nTZID:Left alone\r\n"
    "BEGIN:STANDARD\r\nDTSTART:19701025T030000\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\n"
    "RRULE:FREQ=YEARLY;INTERVAL=2;BYMONTH=10;BYDAY=-1SU\r\nEND:STANDARD\r\n"
    "BEGIN:DAYLIGHT\r\nDTSTART:19700329T020000\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\n"
    "RRULE:FREQ=YEARLY;COUNT=300;BYMONTH=3;BYDAY=-1SU\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n";

// From the year after the one the rules are made to start in, every instant has the offset
// the whole history gives; rules that are not plain yearly ones keep their start.
TEST(ZoneHistory, OffsetsFromTheYearAfterAreThoseOfTheWholeHistory) {
    const IcalComponentPtr whole = ParseCalendar(kZones);
    const IcalComponentPtr shortened = ParseCalendar(kZones);
    ASSERT_TRUE(whole && shortened);
    constexpr int kFromYear = 2024;
    ShortenZoneHistories(shortened.get(), kFromYear);
    for (const char* name : {"Outlook", "Lord Howe", "Left alone"}) {
        icaltimezone* a = icalcomponent_get_timezone(whole.get(), name);
        icaltimezone* b = icalcomponent_get_timezone(shortened.get(), name);
        ASSERT_TRUE(a && b) << name;
        // Every 30 minutes of 2025 and 2026, wall-clock times in the zone.
        icaltimetype t = icaltime_from_string("20250101T000000");
        const icaltimetype end = icaltime_from_string("20270101T000000");
        for (; icaltime_compare(t, end) < 0; icaltime_adjust(&t, 0, 0, 30, 0)) {
            int daylightA = 0;
            int daylightB = 0;
            ASSERT_EQ(icaltimezone_get_utc_offset(a, &t, &daylightA),
                      icaltimezone_get_utc_offset(b, &t, &daylightB))
                << name << " " << icaltime_as_ical_string(t);
        }
    }
    const auto startOf = [&](const char* zone, icalcomponent_kind kind) {
        icalcomponent* vtimezone =
            icaltimezone_get_component(icalcomponent_get_timezone(shortened.get(), zone));
        icalcomponent* observance = icalcomponent_get_first_component(vtimezone, kind);
        return icaltime_as_ical_string(icalcomponent_get_dtstart(observance));
    };
    EXPECT_STREQ(startOf("Outlook", ICAL_XSTANDARD_COMPONENT), "20240101T030000");
    EXPECT_STREQ(startOf("Lord Howe", ICAL_XDAYLIGHT_COMPONENT), "20241004T020000");
    EXPECT_STREQ(startOf("Left alone", ICAL_XSTANDARD_COMPONENT), "19701025T030000");
    EXPECT_STREQ(startOf("Left alone", ICAL_XDAYLIGHT_COMPONENT), "19700329T020000");
}

} // namespace
