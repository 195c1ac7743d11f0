#include "PdfFormat.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <system_error>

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
void AppendReal(std::string& out, Real value, int decimals, int significantDigits) {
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

} // namespace

void AppendPdfNumber(std::string& out, float value, int decimals) {
    AppendReal(out, value, decimals, 7);
}

void AppendPdfNumber(std::string& out, double value, int decimals) {
    AppendReal(out, value, decimals, 15);
}

void AppendPdfNumber(std::string& out, std::int64_t value) {
    char text[24];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    out.append(text, end);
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
