// A whole calendar with a place: only the sun box's texts change, and a place that cannot be
// used is told and leaves the fixed table.
#include "CalendarTestSupport.h"

#include "MessageHook.h"
#include "PlaceSunTimes.h"
#include "SunTimes.h"
#include "Vazozodora.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace calendartest;

namespace {

class PlaceCalendar : public ::testing::Test {
protected:
    PlaceCalendar() : folder_("place-calendar") {
        previousHook_ = SetMessageHook(
            [this](const std::string& text, MessageIcon) { messages_.push_back(text); });
        SwitchOnStartUpOptions(options_);
    }
    ~PlaceCalendar() override { SetMessageHook(std::move(previousHook_)); }

    // The file of a job for `year` with `place`, written under `name`.
    std::string Write(std::int16_t year, const std::optional<SunPlace>& place,
                      const std::string& name, CalendarJobResult* result = nullptr) {
        CalendarJobEnvironment environment;
        environment.outputPath = (folder_.path() / name).string();
        environment.place = place;
        CalendarOptions options = options_;
        const CalendarJobResult done = CreateCalendar(year, options, environment);
        EXPECT_TRUE(done.written) << done.error;
        if (result) {
            *result = done;
        }
        return ReadFile(environment.outputPath);
    }

    // A page's operators without the place's name beside the sun box: its grey, its text
    // object and the black after it.
    static std::vector<Op> WithoutPlaceName(std::vector<Op> ops, const std::string& name) {
        const auto text =
            std::find_if(ops.begin(), ops.end(), [&name](const Op& op) { return op.text == name; });
        if (text != ops.end() && text - ops.begin() >= 4 && ops.end() - text >= 3) {
            ops.erase(text - 4, text + 3); // rg, BT, Tf, Td | Tj, ET, g
        }
        return ops;
    }

    // The lines of the page streams that differ, as (fixed, place) pairs; the place's name
    // beside the sun box (when `placeName` is given) is taken out first. The pages of
    // `patronMonths`, which gain a patron's feast, are left out.
    static std::vector<std::pair<std::string, std::string>>
    Differences(const std::string& a, const std::string& b, const std::string& placeName,
                std::initializer_list<std::size_t> patronMonths) {
        std::vector<std::pair<std::string, std::string>> lines;
        const auto pagesA = PageStreams(a);
        const auto pagesB = PageStreams(b);
        EXPECT_EQ(pagesA.size(), pagesB.size());
        for (std::size_t p = 0; p < std::min(pagesA.size(), pagesB.size()); ++p) {
            if (std::find(patronMonths.begin(), patronMonths.end(), p + 1) != patronMonths.end()) {
                continue;
            }
            const auto opsA = ParseOps(pagesA[p]);
            const auto opsB = WithoutPlaceName(ParseOps(pagesB[p]), placeName);
            EXPECT_EQ(opsA.size(), opsB.size()) << "page " << p + 1;
            for (std::size_t i = 0; i < std::min(opsA.size(), opsB.size()); ++i) {
                if (opsA[i].text != opsB[i].text || opsA[i].nums != opsB[i].nums) {
                    lines.push_back({opsA[i].text, opsB[i].text});
                }
            }
        }
        return lines;
    }

    TempFolder folder_;
    CalendarOptions options_;
    std::vector<std::string> messages_;
    MessageHook previousHook_;
};

// Milan 2027: the three time lines of each page carry Milan's times; the label and every
// other operator stay, December's page aside (St Ambrose's feast). Right-aligned texts move
// with their width, so a time line may also change its position (the Td line before it).
TEST_F(PlaceCalendar, OnlyTheSunTimesDiffer) {
    const std::string fixed = Write(2027, std::nullopt, "fixed.pdf");
    const std::string milan = Write(2027, FindBuiltInPlace("milano"), "milano.pdf");
    const std::string palermo = Write(2027, FindBuiltInPlace("Palermo"), "palermo.pdf");
    EXPECT_TRUE(messages_.empty());
    EXPECT_TRUE(QpdfCheckPasses(folder_.path() / "milano.pdf"));

    std::vector<std::string> expected;
    for (unsigned month = 1; month <= 12; ++month) {
        const auto times = SunTimesForPlace(2027, month, *FindBuiltInPlace("Milano"));
        ASSERT_TRUE(times);
        expected.push_back("01  " + (*times)[0]);
        expected.push_back("10  " + (*times)[1]);
        expected.push_back("20  " + (*times)[2]);
        EXPECT_EQ((*times)[3], SunTimesForMonth(month)[3]) << month; // same label in 2027
    }
    std::vector<std::string> changedTexts;
    // Each page names Milan, in small grey type left of the sun box.
    for (const std::string& page : PageStreams(milan)) {
        EXPECT_NE(page.find("0.51 0.51 0.51 rg\r\nBT\r\n/Fn1 7 Tf\r\n"), std::string::npos);
        EXPECT_NE(page.find("(Milano) Tj"), std::string::npos);
    }
    EXPECT_EQ(fixed.find("(Milano) Tj"), std::string::npos);
    for (const auto& [before, after] : Differences(fixed, milan, "Milano", {12})) {
        if (!after.empty()) {
            EXPECT_TRUE(before.starts_with("01  ") || before.starts_with("10  ") ||
                        before.starts_with("20  "))
                << before;
            changedTexts.push_back(after);
        }
    }
    // 1 January in Milan: sunrise 8:03.2, sunset 16:50.3 by PyEphem.
    EXPECT_EQ(expected[0], "01  8:03       16:50");
    for (const std::string& line : expected) {
        EXPECT_TRUE(std::count(changedTexts.begin(), changedTexts.end(), line) ||
                    milan.find("(" + line + ")") != std::string::npos)
            << line;
    }
    EXPECT_NE(Differences(milan, palermo, "", {7, 12}).size(), 0u); // St Rosalia, St Ambrose
    // What a reader of the file sees: pdftotext finds Palermo's sunrise of 20 June (it
    // collapses the blanks).
    const auto june = SunTimesForPlace(2027, 6, *FindBuiltInPlace("Palermo"));
    ASSERT_TRUE(june);
    const std::string page = PageText(folder_.path() / "palermo.pdf", 6);
    EXPECT_NE(page.find("20 " + (*june)[2].substr(0, 4)), std::string::npos) << page;
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// The patron's feast of a built-in place on its day, alone, added to the holiday's label
// when it fits, giving a named day its title; no feast for coordinates, none on other days.
TEST_F(PlaceCalendar, PatronFeastOnItsDay) {
    struct Case {
        const char* place;
        unsigned month;
        unsigned day;
        const char* label; // Windows-1252
    };
    const Case kCases[] = {
        {"Milano", 12, 7, "S. Ambrogio, patrono"},
        {"Venezia", 4, 25, "Festa della liberazione \xB7 S. Marco, patrono"},
        {"Siracusa", 12, 13, "S. Lucia, patrona"},
        {"Bolzano", 5, 17, "B. Arrigo da Bolzano, patrono"}, // Whit Monday 2027
        {"Bologna", 10, 4, "S. Francesco d'Assisi Patrono d'Italia \xB7 S. Petronio, patrono"},
    };
    for (const Case& c : kCases) {
        const std::string file = Write(2027, FindBuiltInPlace(c.place), "patron.pdf");
        const auto pages = PageStreams(file);
        ASSERT_EQ(pages.size(), 12u);
        const auto row = RowTexts(TextItems(ParseOps(pages[c.month - 1])), c.day);
        EXPECT_TRUE(HasText(row, c.label)) << c.place;
        // Nothing else of the year gains a label.
        std::string streams;
        for (const std::string& page : pages) {
            streams += page;
        }
        const bool added = std::string(c.label).find(", patron") != std::string::npos;
        EXPECT_EQ(Occurrences(streams, ", patron"), added ? 1u : 0u) << c.place;
        EXPECT_EQ(Occurrences(streams, "\xB7"), Occurrences(c.label, "\xB7")) << c.place;
    }
    const std::string coordinates = Write(2027, ParseCoordinates("45.4642,9.19"), "coord.pdf");
    EXPECT_EQ(Occurrences(coordinates, ", patron"), 0u);
    EXPECT_EQ(coordinates.find("S. Ambrogio"), std::string::npos);
    EXPECT_TRUE(messages_.empty());
}

struct BadPlace {
    SunPlace place;
    const char* reason;
};

TEST_F(PlaceCalendar, UnusablePlaceIsToldAndTheFixedTableStays) {
    const std::string fixed = Write(2027, std::nullopt, "fixed.pdf");
    const BadPlace kBad[] = {
        {{"Atlantide", 45, 9, "Europe/Atlantide"}, "Europe/Atlantide"},
        {{"91,9", 91, 9, kItalianTimeZone}, "latitudine"},
        {{"nan,9", std::nan(""), 9, kItalianTimeZone}, "latitudine"},
        {{"45,200", 45, 200, kItalianTimeZone}, "longitudine"},
    };
    for (const BadPlace& bad : kBad) {
        messages_.clear();
        CalendarJobResult result;
        const std::string written = Write(2027, bad.place, "bad.pdf", &result);
        EXPECT_TRUE(result.placeUnusable) << bad.place.name;
        ASSERT_EQ(messages_.size(), 1u) << bad.place.name;
        EXPECT_NE(messages_[0].find(bad.reason), std::string::npos) << messages_[0];
        EXPECT_NE(messages_[0].find("tabella fissa"), std::string::npos) << messages_[0];
        EXPECT_EQ(PageStreams(written), PageStreams(fixed)) << bad.place.name;
    }
}

} // namespace
