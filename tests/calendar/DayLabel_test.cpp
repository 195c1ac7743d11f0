/*
 * Table-driven checks of ChooseDayLabel, which picks a row's text from its own label, the patron's
 * name and the saint of the day. A predicate tells it whether a string fits. Room is counted in
 * bytes, so the UTF-8 middle dot counts as two.
 */
#include "DayLabel.h"

#include <gtest/gtest.h>

namespace {

// Which label a row prints, with a room that holds `room` bytes of text.
struct Case {
    const char* name;
    const char* own;
    const char* patron;
    const char* saint;
    std::size_t room;
    const char* printed;
};

constexpr std::size_t kWide = 100;

// Example: "Festa della liberazione" is 23 bytes, and adding " · S. Marco" makes 35, which is more
// than the room of 30, so the holiday stands alone.
const Case kCases[] = {
    {"NothingToPrint", "", "", "", kWide, ""},
    {"OwnLabelAlone", "Natale", "", "", kWide, "Natale"},
    {"OwnLabelEvenWithoutRoom", "Festa della liberazione", "", "", 3, "Festa della liberazione"},
    {"SaintWhenNoLabel", "", "", "S. Romano", kWide, "S. Romano"},
    {"SaintLeftOutBesideAnOwnLabel", "Epifania", "", "S. Gaspare", kWide, "Epifania"},
    {"SaintLeftOutWithoutRoom", "", "", "S. Romano", 8, ""},
    {"PatronWithTitle", "", "S. Ambrogio", "S. Ambrogio", kWide, "S. Ambrogio, patrono"},
    {"PatronWinsOverTheSaint", "", "S. Giusto", "S. Martino de Porres", kWide,
     "S. Giusto, patrono"},
    {"PatronWithoutTitleWhenNarrow", "", "SS. Teodoro e Lorenzo", "", 25, "SS. Teodoro e Lorenzo"},
    {"PatronLeftOutWhenNothingFits", "", "SS. Teodoro e Lorenzo", "", 5, ""},
    {"PatronAddedToAHoliday", "Festa della liberazione", "S. Marco", "S. Marco Evangelista", kWide,
     "Festa della liberazione \u00B7 S. Marco, patrono"},
    {"HolidayAloneWhenThePatronDoesNotFit", "Festa della liberazione", "S. Marco", "", 30,
     "Festa della liberazione"},
    {"HolidayNamingThePatronGainsTheTitle", "S. Stefano", "S. Stefano", "", kWide,
     "S. Stefano, patrono"},
    {"NamedDayNamingThePatronKeptWhenNarrow", "S. Lucia", "S. Lucia", "", 10, "S. Lucia"},
};

class ChooseDayLabelCase : public ::testing::TestWithParam<Case> {};

TEST_P(ChooseDayLabelCase, PrintsWhatFits) {
    const Case& c = GetParam();
    // The predicate accepts a label whose byte length is at most the case's room, so adding ",
    // patrono" costs 9 bytes: "SS. Teodoro e Lorenzo" is 21 bytes and fits in 25, but 30 with the
    // title does not.
    const std::string printed = ChooseDayLabel(
        c.own, c.patron, c.saint, [&](const std::string& label) { return label.size() <= c.room; });
    EXPECT_EQ(printed, c.printed);
}

// Each case's name becomes its test name, so names must be unique valid identifiers.
INSTANTIATE_TEST_SUITE_P(Rows, ChooseDayLabelCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
