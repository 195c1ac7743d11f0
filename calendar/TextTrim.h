#pragma once
// Blanks around a short text typed or read from a file: ASCII space, tab, CR and LF.

#include <string_view>

// `text` without the blanks at its start and end; a view into the same characters.
constexpr std::string_view TrimBlanks(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}
