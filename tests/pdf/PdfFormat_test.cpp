// Numbers and strings as the PDF file holds them.

#include "PdfFormat.h"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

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

// The writer's quick route and the route from the shortest text must give the same text for
// every value; a disagreement is reported with the value in hexadecimal, to be replayed.
template <class Real> std::string Disagreement(Real value, int decimals) {
    std::string quick;
    std::string reference;
    try {
        quick = FormatPdfNumber(value, decimals);
    } catch (const std::exception& e) {
        quick = std::string("throws ") + typeid(e).name();
    }
    try {
        reference = FormatPdfNumberFromShortest(value, decimals);
    } catch (const std::exception& e) {
        reference = std::string("throws ") + typeid(e).name();
    }
    if (quick == reference) {
        return {};
    }
    char text[160];
    std::snprintf(text, sizeof text, "%a (%.17g), %d decimals: \"%s\", from the shortest \"%s\"",
                  static_cast<double>(value), static_cast<double>(value), decimals, quick.c_str(),
                  reference.c_str());
    return text;
}

template <class Real> void ExpectSameTexts(const std::vector<Real>& values, const char* what) {
    int failures = 0;
    for (const Real value : values) {
        for (const int decimals : {0, 1, 2, 3, 4, 5, 6, 9, 16}) {
            const std::string problem = Disagreement(value, decimals);
            if (!problem.empty() && ++failures <= 10) {
                ADD_FAILURE() << what << ": " << problem;
            }
        }
    }
    EXPECT_EQ(failures, 0) << what;
}

// Values a little either side of every kind of halfway point (k + 1/2) / 10^d, where the
// binary value and its shortest text can round to different sides.
template <class Real> std::vector<Real> NearTies(std::mt19937_64& random, int count) {
    std::vector<Real> values;
    std::uniform_int_distribution<int> decimals(0, 6);
    std::uniform_int_distribution<int> digits(1, std::is_same_v<Real, float> ? 7 : 15);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < count; ++i) {
        const int d = decimals(random);
        const double units = std::floor(unit(random) * std::pow(10.0, digits(random)));
        auto tie = static_cast<Real>((units + 0.5) / std::pow(10.0, d));
        if (i % 2 == 1) {
            tie = -tie;
        }
        for (int step = 0; step < 4; ++step) {
            tie = std::nextafter(tie, std::numeric_limits<Real>::infinity());
        }
        for (int step = 0; step < 9; ++step) {
            values.push_back(tie);
            tie = std::nextafter(tie, -std::numeric_limits<Real>::infinity());
        }
    }
    return values;
}

// Any bit pattern: every magnitude, subnormals, NaN and the infinities.
template <class Real, class Bits> std::vector<Real> AnyBits(std::mt19937_64& random, int count) {
    std::vector<Real> values;
    for (int i = 0; i < count; ++i) {
        values.push_back(std::bit_cast<Real>(static_cast<Bits>(random())));
    }
    return values;
}

// Magnitudes spread evenly over the powers of ten from 10^low to 10^high, both signs.
template <class Real>
std::vector<Real> Spread(std::mt19937_64& random, int count, double low, double high) {
    std::vector<Real> values;
    std::uniform_real_distribution<double> exponent(low, high);
    for (int i = 0; i < count; ++i) {
        const double magnitude = std::pow(10.0, exponent(random));
        values.push_back(static_cast<Real>(i % 2 == 0 ? magnitude : -magnitude));
    }
    return values;
}

template <class Real> std::vector<Real> Specials() {
    using limits = std::numeric_limits<Real>;
    return {Real(0),
            -Real(0),
            limits::denorm_min(),
            limits::min(),
            limits::max(),
            limits::lowest(),
            limits::infinity(),
            -limits::infinity(),
            limits::quiet_NaN(),
            Real(0.5),
            Real(-0.5),
            Real(1.5),
            Real(2.5),
            Real(9999999.5),
            Real(0.0005),
            Real(-0.0005),
            Real(999999.95),
            Real(1e7),
            Real(1e15),
            Real(1e16)};
}

TEST(FormatPdfNumber, QuickRouteAgreesWithShortestTextForFloats) {
    std::mt19937_64 random(20240611);
    ExpectSameTexts(Specials<float>(), "special floats");
    ExpectSameTexts(NearTies<float>(random, 6000), "floats near a halfway point");
    ExpectSameTexts(AnyBits<float, std::uint32_t>(random, 6000), "floats of any bits");
    ExpectSameTexts(Spread<float>(random, 6000, -9, 9), "floats of every size");
    std::vector<float> page; // centimetres with two decimals, in points, as the writer has them
    for (int hundredths = 0; hundredths <= 3000; ++hundredths) {
        page.push_back(static_cast<float>(static_cast<double>(0.01f * hundredths) * 72 / 2.54));
    }
    ExpectSameTexts(page, "page coordinates");
}

TEST(FormatPdfNumber, QuickRouteAgreesWithShortestTextForDoubles) {
    std::mt19937_64 random(19700101);
    ExpectSameTexts(Specials<double>(), "special doubles");
    ExpectSameTexts(NearTies<double>(random, 6000), "doubles near a halfway point");
    ExpectSameTexts(AnyBits<double, std::uint64_t>(random, 6000), "doubles of any bits");
    ExpectSameTexts(Spread<double>(random, 6000, -17, 17), "doubles of every size");
    std::vector<double> components; // colour components
    for (int c = 0; c <= 255; ++c) {
        components.push_back(static_cast<double>(c) / 255);
    }
    ExpectSameTexts(components, "colour components");
}

// Values where the two routes must meet exactly at a halfway point or a carry.
TEST(FormatPdfNumber, HalfwayAndCarryTable) {
    const FloatCase floats[] = {
        {0.5f, 0, "0"},
        {1.5f, 0, "2"},
        {-2.5f, 0, "-2"},
        {0.125f, 2, "0.12"},
        {0.375f, 2, "0.38"},
        {842.0625f, 3, "842.062"},
        {842.0635f, 3, "842.064"}, // the float is 842.06347..., its shortest text 842.0635
        {9999999.5f, 0, "10000000"},
        {999.9995f, 3, "1000"},
        {-0.0005f, 3, "0"},
    };
    for (const auto& c : floats) {
        EXPECT_EQ(FormatPdfNumber(c.value, c.decimals), c.text) << c.value << ", " << c.decimals;
        EXPECT_EQ(FormatPdfNumberFromShortest(c.value, c.decimals), c.text) << c.value;
    }
    const DoubleCase doubles[] = {
        {1.005, 2, "1"},      // the double is below 1.005, its shortest text is not: even
        {1.015, 2, "1.02"},   //
        {0.0625, 3, "0.062"}, //
        {999999999999999.5, 0, "1000000000000000"}, // 16 digits: cut to 15 significant
        {-0.0005, 3, "0"},
    };
    for (const auto& c : doubles) {
        EXPECT_EQ(FormatPdfNumber(c.value, c.decimals), c.text) << c.value << ", " << c.decimals;
        EXPECT_EQ(FormatPdfNumberFromShortest(c.value, c.decimals), c.text) << c.value;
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
