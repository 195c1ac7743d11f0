#include "PdfFormat.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <system_error>
#include <type_traits>

namespace {

// A decimal number as its significant digits and the position of the decimal point:
// value = 0.d1 d2 d3 ... x 10^point. No leading or trailing zero digits; count 0 is zero.
struct Decimal {
    char digits[40];
    int count = 0;
    int point = 0;
    bool negative = false;
};

void StripTrailingZeros(Decimal& d) {
    while (d.count > 0 && d.digits[d.count - 1] == '0') {
        --d.count;
    }
}

// The shortest text that reads back as the same value, as std::to_chars writes it in
// scientific form ("-d.ddde+XX"), taken apart into digits and point.
template <class Real> Decimal ShortestDecimal(Real value) {
    char text[64];
    const auto [end, ec] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
    Decimal d;
    const char* p = text;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    for (; p < end && *p != 'e'; ++p) {
        if (*p != '.') {
            d.digits[d.count++] = *p;
        }
    }
    ++p; // 'e'
    const bool negativeExponent = *p == '-';
    ++p; // sign
    int exponent = 0;
    std::from_chars(p, end, exponent);
    d.point = (negativeExponent ? -exponent : exponent) + 1;
    StripTrailingZeros(d);
    return d;
}

// Keeps the first `keep` digits, rounding the dropped ones half to even.
void RoundToDigits(Decimal& d, long keep) {
    if (keep >= d.count) {
        return;
    }
    if (keep < 0) { // less than half a unit of the last kept place
        d.count = 0;
        return;
    }
    const char next = d.digits[keep];
    bool up = next > '5';
    if (next == '5') {
        bool beyondHalf = false;
        for (int i = static_cast<int>(keep) + 1; i < d.count; ++i) {
            beyondHalf = beyondHalf || d.digits[i] != '0';
        }
        // Exactly halfway: towards the even last digit (an empty prefix is an even 0).
        up = beyondHalf || (keep > 0 && ((d.digits[keep - 1] - '0') & 1) != 0);
    }
    d.count = static_cast<int>(keep);
    if (up) {
        int i = d.count - 1;
        while (i >= 0 && d.digits[i] == '9') {
            d.digits[i--] = '0';
        }
        if (i >= 0) {
            ++d.digits[i];
        } else { // 99.9 -> 100, or 0.0005 -> 0.001: one unit one place higher
            d.digits[0] = '1';
            d.count = 1;
            ++d.point;
        }
    }
    StripTrailingZeros(d);
}

void AppendDecimal(std::string& out, const Decimal& d) {
    if (d.count == 0) {
        out += '0'; // also for a negative value that rounds to zero
        return;
    }
    if (d.negative) {
        out += '-';
    }
    if (d.point <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-d.point), '0');
        out.append(d.digits, static_cast<std::size_t>(d.count));
    } else if (d.count <= d.point) {
        out.append(d.digits, static_cast<std::size_t>(d.count));
        out.append(static_cast<std::size_t>(d.point - d.count), '0');
    } else {
        out.append(d.digits, static_cast<std::size_t>(d.point));
        out += '.';
        out.append(d.digits + d.point, static_cast<std::size_t>(d.count - d.point));
    }
}

template <class Real>
void AppendFromShortest(std::string& out, Real value, int decimals, int significantDigits) {
    if (!std::isfinite(value)) {
        throw std::domain_error("numero non finito: non si può scrivere nel file PDF");
    }
    if (decimals < 0) {
        throw std::invalid_argument("numero di decimali negativo");
    }
    // Round first, then cut to the significant digits of the type: cutting first would
    // round twice (100.17452 would become 100.1745 and then, halfway, 100.174).
    Decimal d = ShortestDecimal(value);
    RoundToDigits(d, static_cast<long>(d.point) + decimals);
    RoundToDigits(d, significantDigits);
    AppendDecimal(out, d);
}

// How far |value| x 10^decimals, computed as `scaled` (one rounded double product), may lie
// from the shortest text of the value times 10^decimals. The text reads back as the value, so
// it lies within half a unit in the last place of the value: for a float that half unit is
// taken exactly from its exponent field (the writer's coordinates are floats, and a bound
// relative to the value would be up to twice as wide), for a double it is at most the value
// times 2^-53. The product adds at most `scaled` times 2^-53; that term is doubled for safety,
// and so is the whole double bound.
double TieMargin(float value, double scaled, double powerOfTen) {
    // Biased exponent e (1 for a subnormal): one unit is 2^(e - 150), half of it 2^(e - 151).
    const auto exponent = static_cast<std::uint64_t>(
        std::max<std::uint32_t>((std::bit_cast<std::uint32_t>(value) >> 23) & 0xff, 1));
    const double halfUnit = std::bit_cast<double>((exponent + 1023 - 151) << 52);
    return halfUnit * powerOfTen + scaled * 0x1p-52;
}

double TieMargin(double /*value*/, double scaled, double /*powerOfTen*/) {
    return scaled * 0x1p-51;
}

// The significant digits each type keeps.
template <class Real> constexpr int kSignificant = std::is_same_v<Real, float> ? 7 : 15;

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// "00" to "99": the digits of a number are written two at a time.
constexpr char kDigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930"
                               "31323334353637383940414243444546474849505152535455565758596061"
                               "62636465666768697071727374757677787980818283848586878889909192"
                               "9394959697989900";

// Writes the decimal digits of `n` ("0" for 0) so that they end just before `end`; returns
// where they begin.
template <class Unsigned> char* WriteDigits(char* end, Unsigned n) {
    while (n >= 100) {
        const auto pair = static_cast<std::size_t>(n % 100) * 2;
        n /= 100;
        *--end = kDigitPairs[pair + 1];
        *--end = kDigitPairs[pair];
    }
    if (n >= 10) {
        const auto pair = static_cast<std::size_t>(n) * 2;
        *--end = kDigitPairs[pair + 1];
        *--end = kDigitPairs[pair];
    } else {
        *--end = static_cast<char>('0' + n);
    }
    return end;
}

// The fixed text straight from the value: |value| x 10^decimals rounded to a whole number of
// units, written with the point `decimals` digits from the right. Gives up (false, nothing
// written) where it could differ from AppendFromShortest: a value next to a rounding tie,
// where the shortest text and the binary value may round apart; a result with more digits
// than the type keeps; a value that is not finite, or too many or negative decimals.
template <class Real> bool AppendFixed(std::string& out, Real value, int decimals) {
    constexpr int kDigits = kSignificant<Real>;
    // A float's units (below 10^7) fit in 32 bits, which divide faster.
    using Units = std::conditional_t<std::is_same_v<Real, float>, std::uint32_t, std::uint64_t>;
    if (decimals < 0 || decimals > kDigits) {
        return false;
    }
    const double powerOfTen = kPowersOfTen[decimals];
    const double scaled = std::fabs(static_cast<double>(value)) * powerOfTen;
    if (!(scaled < kPowersOfTen[kDigits])) { // also a NaN or an infinity
        return false;
    }
    Units units = static_cast<Units>(scaled);                    // the whole part: scaled >= 0
    const double fraction = scaled - static_cast<double>(units); // exact
    if (std::fabs(fraction - 0.5) <= TieMargin(value, scaled, powerOfTen)) {
        return false;
    }
    if (fraction > 0.5) {
        ++units;
    }
    if (units == 0) {
        out += '0'; // also for a negative value that rounds to zero
        return true;
    }
    if (units >= static_cast<Units>(kPowersOfTen[kDigits])) {
        return false; // 9999999.6 -> 10000000: one digit too many for a float
    }
    // Right to left: the decimals without their final zeros, the point, the whole part.
    char text[48];
    char* const end = text + sizeof text;
    char* begin = end;
    const auto unit = static_cast<Units>(kPowersOfTen[decimals]);
    Units decimalPart = units % unit;
    if (decimalPart != 0) {
        int width = decimals;
        while (decimalPart % 10 == 0) {
            decimalPart /= 10;
            --width;
        }
        begin = WriteDigits(begin, decimalPart);
        while (end - begin < width) {
            *--begin = '0';
        }
        *--begin = '.';
    }
    begin = WriteDigits(begin, units / unit);
    if (std::signbit(value)) {
        *--begin = '-';
    }
    out.append(begin, static_cast<std::size_t>(end - begin));
    return true;
}

} // namespace

void AppendPdfNumber(std::string& out, float value, int decimals) {
    if (!AppendFixed(out, value, decimals)) {
        AppendFromShortest(out, value, decimals, kSignificant<float>);
    }
}

void AppendPdfNumber(std::string& out, double value, int decimals) {
    if (!AppendFixed(out, value, decimals)) {
        AppendFromShortest(out, value, decimals, kSignificant<double>);
    }
}

std::string FormatPdfNumberFromShortest(float value, int decimals) {
    std::string out;
    AppendFromShortest(out, value, decimals, kSignificant<float>);
    return out;
}

std::string FormatPdfNumberFromShortest(double value, int decimals) {
    std::string out;
    AppendFromShortest(out, value, decimals, kSignificant<double>);
    return out;
}

void AppendPdfNumber(std::string& out, std::int64_t value) {
    char text[24];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    out.append(text, static_cast<std::size_t>(end - text));
}

std::string FormatPdfNumber(float value, int decimals) {
    std::string out;
    AppendPdfNumber(out, value, decimals);
    return out;
}

std::string FormatPdfNumber(double value, int decimals) {
    std::string out;
    AppendPdfNumber(out, value, decimals);
    return out;
}

std::string FormatPdfNumber(std::int64_t value, int /*decimals*/) {
    std::string out;
    AppendPdfNumber(out, value);
    return out;
}

void AppendEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        if (c == '\\' || c == '(' || c == ')') {
            out += '\\';
        }
        out += c;
    }
}

std::string EscapeString(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    AppendEscaped(out, text);
    return out;
}
