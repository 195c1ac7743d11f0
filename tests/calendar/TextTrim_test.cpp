// The blanks cut from short texts: ASCII space, tab, CR and LF at either end, nothing else.

#include "TextTrim.h"

#include <gtest/gtest.h>

namespace {

TEST(TrimBlanks, CutsAsciiBlanksAtBothEndsOnly) {
    const struct {
        std::string_view text;
        std::string_view trimmed;
    } cases[] = {
        {"", ""},
        {" \t\r\n", ""},
        {"A", "A"},
        {"  2027  ", "2027"},
        {"\tNotte lunga\r\n", "Notte lunga"},
        {"a \r\n b", "a \r\n b"},   // blanks inside stay
        {"\vA\f", "\vA\f"},         // other control characters stay
        {"\xC2\xA0Z", "\xC2\xA0Z"}, // so does a no-break space
        {std::string_view("\0A\0", 3), std::string_view("\0A\0", 3)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrimBlanks(c.text), c.trimmed) << '"' << c.text << '"';
    }
}

} // namespace
