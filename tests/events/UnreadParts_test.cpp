#include "UnreadParts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    const char* name;
    std::string text;
    UnneededParts unneeded;
    std::string kept;
};

const std::string kHead = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
const std::string kTail = "END:VCALENDAR\r\n";

std::string InEvent(const std::string& lines) {
    return kHead + "BEGIN:VEVENT\r\nUID:1\r\n" + lines + "END:VEVENT\r\n" + kTail;
}

const Case kCases[] = {
    {"UnreadPropertiesWithTheirFoldedLines",
     InEvent("DESCRIPTION:una\r\n SUMMARY:riga piegata\r\nSUMMARY:Cena\r\n"
             "location;language=it:Roma\r\nATTENDEE;CN=Anna:mailto:a@b\r\n"),
     {},
     InEvent("SUMMARY:Cena\r\n")},
    {"OwnPropertiesOfOtherProgramsButTheAge",
     InEvent("X-GOOGLE-CONFERENCE:x\r\nX-ALMARION-ETA:1\r\nX-LIC-ERROR:y\r\n"),
     {},
     InEvent("X-ALMARION-ETA:1\r\nX-LIC-ERROR:y\r\n")},
    {"RemindersWhole",
     InEvent("BEGIN:VALARM\r\nTRIGGER:-PT5M\r\nBEGIN:X-NESTED\r\nEND:X-NESTED\r\n"
             "END:VALARM\r\nSUMMARY:Dopo\r\n"),
     {},
     InEvent("SUMMARY:Dopo\r\n")},
    {"AReminderThatNeverEndsStays",
     kHead + "BEGIN:VEVENT\r\nBEGIN:VALARM\r\nDESCRIPTION:x\r\n",
     {},
     kHead + "BEGIN:VEVENT\r\nBEGIN:VALARM\r\nDESCRIPTION:x\r\n"},
    {"VersionsOnlyWhenAsked",
     InEvent("DTSTAMP:20260101T000000Z\r\nSEQUENCE:2\r\n"),
     {},
     InEvent("DTSTAMP:20260101T000000Z\r\nSEQUENCE:2\r\n")},
    {"VersionsLeftOut",
     InEvent("DTSTAMP:20260101T000000Z\r\nlast-modified:x\r\nSEQUENCE:2\r\n"),
     {.versions = true},
     InEvent("")},
    {"UidsWhenNothingMatchesThem",
     InEvent("DTSTAMP:20260101T000000Z\r\nSUMMARY:Cena\r\n"),
     {.versions = true, .uids = true},
     kHead + "BEGIN:VEVENT\r\nSUMMARY:Cena\r\nEND:VEVENT\r\n" + kTail},
    {"OutsideEventsEverythingStays",
     kHead +
         "X-WR-CALNAME:Lavoro\r\nDESCRIPTION:calendario\r\nBEGIN:VTIMEZONE\r\n"
         "TZID:Roma\r\nX-LIC-LOCATION:Europe/Rome\r\nLOCATION:x\r\nEND:VTIMEZONE\r\n" +
         kTail,
     {.versions = true, .uids = true},
     kHead +
         "X-WR-CALNAME:Lavoro\r\nDESCRIPTION:calendario\r\nBEGIN:VTIMEZONE\r\n"
         "TZID:Roma\r\nX-LIC-LOCATION:Europe/Rome\r\nLOCATION:x\r\nEND:VTIMEZONE\r\n" +
         kTail},
    {"BareLineFeedsAndNoFinalLineEnd",
     "BEGIN:VCALENDAR\nBEGIN:VEVENT\nGEO:1;2\nSUMMARY:A",
     {},
     "BEGIN:VCALENDAR\nBEGIN:VEVENT\nSUMMARY:A"},
};

class UnreadPartsCase : public ::testing::TestWithParam<Case> {};

TEST_P(UnreadPartsCase, LeavesOutWhatTheReadingNeverLooksAt) {
    const Case& c = GetParam();
    EXPECT_EQ(WithoutUnreadParts(c.text, c.unneeded), c.kept);
}

INSTANTIATE_TEST_SUITE_P(Texts, UnreadPartsCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
