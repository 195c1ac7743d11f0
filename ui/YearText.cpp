/*
 * Reads a year from the year box's text, and words the message shown when that fails.
 */
#include "YearText.h"

#include "DayNumbering.h"
#include "TextTrim.h"

#include <charconv>

std::optional<std::int16_t> YearFromText(std::string_view text) {
    text = TrimBlanks(text);
    long long year = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), year);
    // Rejects text with anything after the number, such as "2027a", and any number outside the
    // usable years.
    if (error != std::errc() || end != text.data() + text.size() || !IsUsableYear(year)) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(year);
}

std::string BadYearText() {
    return "Anno non valido: scrivere un anno intero compreso tra " +
           std::to_string(kFirstUsableYear) + " e " + std::to_string(kLastUsableYear) + ".";
}
