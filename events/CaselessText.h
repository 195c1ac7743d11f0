#pragma once
// iCalendar's names (BEGIN, VCALENDAR, TZID ...) compared as the format wants them: ASCII
// letters in any case. The name compared with is given in capitals.

#include <string_view>

constexpr char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr bool EqualsNoCase(std::string_view text, std::string_view capitals) {
    if (text.size() != capitals.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (AsciiUpper(text[i]) != capitals[i]) {
            return false;
        }
    }
    return true;
}

constexpr bool StartsNoCase(std::string_view text, std::string_view capitals) {
    return text.size() >= capitals.size() &&
           EqualsNoCase(text.substr(0, capitals.size()), capitals);
}
