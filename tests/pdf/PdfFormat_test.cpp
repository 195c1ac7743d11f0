// Numbers and strings as the PDF file holds them.

#include "PdfFormat.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string>

#include <stdlib.h>

namespace {

struct FloatCase {
    float value;
    int decimals;
    const char* text;
};

TEST(FormatPdfNumber, FloatTable) {
    const FloatCase cases[] = {
        {595.2f, 3, "595.2"},
        {842.0f, 3, "842"},
        {static_cast<float>(21 * 72 / 2.54), 3, "595.276"}, // A4 width given in centimetres
        {static_cast<float>(0.05 * 72 / 2.54), 3, "1.417"},
        {static_cast<float>(0.005 * 72 / 2.54), 3, "0.142"},
        {130.61229f, 3, "130.612"},
        {100.17452f, 3, "100.175"},    // rounded once, not via 100.1745
        {-3.25f, 1, "-3.2"},           // halfway: to the even digit
        {0.0625f, 3, "0.062"},         // halfway, even
        {0.0635f, 3, "0.064"},         // halfway, odd: up
        {0.0015f, 3, "0.002"},         // halfway with the point in front
        {0.0005f, 3, "0"},             // halfway between 0 and 0.001: the even 0
        {0.00051f, 3, "0.001"},        // past halfway
        {0.0004f, 3, "0"},             // rounds to nothing
        {-0.0004f, 3, "0"},            // never "-0"
        {-0.0f, 3, "0"},               //
        {999.9996f, 3, "1000"},        // carry into a new digit
        {-12.5f, 3, "-12.5"},          //
        {1234567.9f, 3, "1234568"},    // at most 7 significant digits
        {1e7f, 3, "10000000"},         // no exponent
        {3.4e-7f, 3, "0"},             // a cosine of about 90 degrees
        {2.5f, 0, "2"},                //
        {3.5f, 0, "4"},                //
        {0.1f, 3, "0.1"},              // shortest text, not the binary expansion
        {1.0f / 3.0f, 3, "0.333"},     //
        {100.0f / 3.0f, 5, "33.33333"} // 7 significant digits before the decimals count
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatPdfNumber(c.value, c.decimals), c.text)
            << "value " << c.value << " decimals " << c.decimals;
    }
}

struct DoubleCase {
    double value;
    int decimals;
    const char* text;
};

TEST(FormatPdfNumber, DoubleTable) {
    const DoubleCase cases[] = {
        {128.0 / 255, 3, "0.502"},
        {1.0 / 255, 3, "0.004"},
        {205.0 / 255, 3, "0.804"},
        {-3.25, 1, "-3.2"},
        {0.0004, 3, "0"},
        {0.1 + 0.2, 3, "0.3"},
        {2.675, 2, "2.68"},
        {1e-300, 3, "0"},
        {123456789012.5, 3, "123456789012.5"},
        {1.0 / 3, 12, "0.333333333333"},
        {1.0 / 3, 20, "0.333333333333333"}, // 15 digits at most
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatPdfNumber(c.value, c.decimals), c.text)
            << "value " << c.value << " decimals " << c.decimals;
    }
}

TEST(FormatPdfNumber, IntegersAreWrittenWhole) {
    EXPECT_EQ(FormatPdfNumber(std::int32_t{842}), "842");
    EXPECT_EQ(FormatPdfNumber(std::int32_t{-5}, 3), "-5");
    EXPECT_EQ(FormatPdfNumber(std::int64_t{0}), "0");
    EXPECT_EQ(FormatPdfNumber(std::int64_t{9876543210}), "9876543210");
}

TEST(FormatPdfNumber, RefusesWhatAPdfCannotHold) {
    EXPECT_THROW(FormatPdfNumber(std::numeric_limits<float>::quiet_NaN(), 3), std::domain_error);
    EXPECT_THROW(FormatPdfNumber(std::numeric_limits<double>::infinity(), 3), std::domain_error);
    EXPECT_THROW(FormatPdfNumber(1.5, -1), std::invalid_argument);
}

// Makes an Italian locale available: installed, or compiled from the system's locale
// sources into the test's temporary folder (LOCPATH).
bool UseItalianLocale() {
    if (std::setlocale(LC_ALL, "it_IT.UTF-8") != nullptr) {
        return true;
    }
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/almarion-pdf-tests/locale";
    const std::string command = "mkdir -p '" + folder + "' && localedef -i it_IT -f UTF-8 '" +
                                folder + "/it_IT.UTF-8' > /dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
        return false;
    }
    ::setenv("LOCPATH", folder.c_str(), 1);
    return std::setlocale(LC_ALL, "it_IT.UTF-8") != nullptr;
}

// A locale with a decimal comma must not leak into the file.
TEST(FormatPdfNumber, IgnoresTheProcessLocale) {
    if (!UseItalianLocale()) {
        GTEST_SKIP() << "no Italian locale available";
    }
    char printed[16];
    std::snprintf(printed, sizeof printed, "%.1f", 0.5);
    const std::string single = FormatPdfNumber(595.2756f, 3);
    const std::string twice = FormatPdfNumber(0.5, 3);
    std::setlocale(LC_ALL, "C");
    ::unsetenv("LOCPATH");
    EXPECT_STREQ(printed, "0,5"); // the locale is really in force
    EXPECT_EQ(single, "595.276");
    EXPECT_EQ(twice, "0.5");
}

TEST(EscapeString, EscapesOnlyBackslashAndParentheses) {
    EXPECT_EQ(EscapeString("a(b)\\c"), "a\\(b\\)\\\\c");
    EXPECT_EQ(EscapeString("(senza titolo)"), "\\(senza titolo\\)");
    EXPECT_EQ(EscapeString("riga\r\nè"), "riga\r\nè"); // line breaks and high codes pass
    EXPECT_EQ(EscapeString(""), "");
}

} // namespace
