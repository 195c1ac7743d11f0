// The year typed into the year box.

#include "YearText.h"

#include <gtest/gtest.h>

namespace {

// A case's year is empty when the text must be refused.
struct YearCase {
    const char* text;
    std::optional<std::int16_t> year;
};

// Only whole years from 1583 to 2941 pass. Surrounding whitespace and leading zeros are allowed,
// while signs, decimals, inner spaces, letters and blank text are refused. 32768 and a 20-digit
// number are refused, not wrapped.
TEST(YearFromText, TakesWholeUsableYearsOnly) {
    const YearCase cases[] = {
        {"2026", 2026},
        {" 2026 ", 2026},
        {"\t1583", 1583},
        {"2941", 2941},
        {"02026", 2026},
        {"1582", {}},
        {"2942", {}},
        {"0", {}},
        {"-2026", {}},
        {"+2026", {}},
        {"2026.0", {}},
        {"20 26", {}},
        {"2026a", {}},
        {"", {}},
        {"   ", {}},
        {"32768", {}},
        {"99999999999999999999", {}},
    };
    for (const YearCase& c : cases) {
        EXPECT_EQ(YearFromText(c.text), c.year) << '"' << c.text << '"';
    }
}

} // namespace
