#include "YearText.h"

#include "DayNumbering.h"

#include <charconv>

std::optional<std::int16_t> YearFromText(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    long long year = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), year);
    if (error != std::errc() || end != text.data() + text.size() || !IsUsableYear(year)) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(year);
}

std::string BadYearText() {
    return "Anno non valido: scrivere un anno intero compreso tra " +
           std::to_string(kFirstUsableYear) + " e " + std::to_string(kLastUsableYear) + ".";
}
