#pragma once
// Number and string texts of the PDF file. Independent of the process locale: the decimal
// separator is always ".".

#include <cstdint>
#include <string>
#include <string_view>

// Rounds to `decimals` places (halves to even) and writes the shortest plain decimal text:
// no exponent, no trailing zeros, "0" before the point below 1, "-" for negatives. A float
// keeps at most 7 significant digits, a double at most 15.
std::string FormatPdfNumber(float value, int decimals);
std::string FormatPdfNumber(double value, int decimals);
std::string FormatPdfNumber(std::int64_t value, int decimals = 0);
inline std::string FormatPdfNumber(std::int32_t value, int decimals = 0) {
    return FormatPdfNumber(static_cast<std::int64_t>(value), decimals);
}

// "\" -> "\\", then "(" -> "\(", then ")" -> "\)"; nothing else changes.
std::string EscapeString(std::string_view text);
