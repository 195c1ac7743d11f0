#pragma once
// Number and string texts of the PDF file. Independent of the process locale: the decimal
// separator is always ".".

#include <cstdint>
#include <string>
#include <string_view>

// Rounds to `decimals` places and writes the shortest plain decimal text: no exponent, no
// trailing zeros, "0" before the point below 1, "-" for negatives. The rounding works on the
// shortest decimal text that reads back as the value (so 2.675 is halfway), halves going
// to the even digit. A float keeps at most 7 significant digits, a double at most 15. A value that
// rounds to zero is written "0". Throws std::domain_error for a NaN or an infinity, which a PDF
// file cannot hold, and std::invalid_argument for a negative `decimals`.
std::string FormatPdfNumber(float value, int decimals);
std::string FormatPdfNumber(double value, int decimals);
std::string FormatPdfNumber(std::int64_t value, int decimals = 0);
inline std::string FormatPdfNumber(std::int32_t value, int decimals = 0) {
    return FormatPdfNumber(static_cast<std::int64_t>(value), decimals);
}

// The same texts by the longer route that defines them: the shortest text, rounded digit by
// digit. AppendPdfNumber takes it only for a value next to a rounding tie (or out of its
// range); kept callable so that the two can be compared.
std::string FormatPdfNumberFromShortest(float value, int decimals);
std::string FormatPdfNumberFromShortest(double value, int decimals);

// The same texts appended to `out`, for the writer's hot paths (no temporary strings).
void AppendPdfNumber(std::string& out, float value, int decimals);
void AppendPdfNumber(std::string& out, double value, int decimals);
void AppendPdfNumber(std::string& out, std::int64_t value);
inline void AppendPdfNumber(std::string& out, std::int32_t value) {
    AppendPdfNumber(out, static_cast<std::int64_t>(value));
}

// "\" -> "\\", then "(" -> "\(", then ")" -> "\)"; nothing else changes.
std::string EscapeString(std::string_view text);
void AppendEscaped(std::string& out, std::string_view text);
