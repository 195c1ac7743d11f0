// SOURCE_DATE_EPOCH: one rule for every file the program writes.

#include "PdfTestSupport.h"
#include "SourceDateEpoch.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using pdftest::ScopedEnv;

// The cases accept a value only when the whole string is decimal digits, with no sign, space or
// fraction, and lies between 0 and the last second of year 9999; an empty string and one too long
// for any integer type give no value as well.
TEST(SourceDateEpoch, TakesOnlyAPlainNumberOfSecondsUpTo9999) {
    const struct {
        const char* value;
        std::optional<long long> seconds;
    } cases[] = {
        {"1800000000", 1800000000},
        {"0", 0},
        {"253402300799", 253402300799}, // 9999-12-31 23:59:59 UTC
        {"253402300800", std::nullopt}, // year 10000
        {"99999999999999999999999", std::nullopt},
        {"-1", std::nullopt}, // before 1970: not a time stamp of a build
        {"+5", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"12abc", std::nullopt},
        {"1.5", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const ScopedEnv epoch("SOURCE_DATE_EPOCH", c.value);
        const auto instant = SourceDateEpoch();
        // ASSERT rather than EXPECT, so that the dereference below is never reached when the
        // presence is already wrong; the quotes make the empty case readable in the message.
        ASSERT_EQ(instant.has_value(), c.seconds.has_value()) << '"' << c.value << '"';
        if (c.seconds) {
            // The count is compared with plain seconds, so the returned instant counts whole
            // seconds since 1970.
            EXPECT_EQ(instant->time_since_epoch().count(), *c.seconds) << c.value;
        }
    }
}

// With "-1" rejected, the creation date is still written; it must not be the 1969 that -1 seconds
// would give, and it must carry a local offset instead of the "Z" suffix.
TEST(SourceDateEpoch, UnusableValueGivesTheDocumentTheCurrentDate) {
    const ScopedEnv epoch("SOURCE_DATE_EPOCH", "-1");
    const auto file = pdftest::TestFolder() / "empty.pdf";
    {
        // The block ends the writer's lifetime before the file is read back.
        clsPaginor pdf;
        std::string name = file.string();
        ASSERT_TRUE(pdf.InitPDFFile(name));
        pdf.BeginPage();
        pdf.EndPage();
        pdf.ClosePDFFile();
    }
    const std::string document = pdftest::ReadFile(file);
    ASSERT_NE(document.find("/CreationDate (D:"), std::string::npos);
    EXPECT_EQ(document.find("/CreationDate (D:1969"), std::string::npos);
    EXPECT_EQ(document.find("Z)"), std::string::npos) << "the local time, with its offset";
}

} // namespace
