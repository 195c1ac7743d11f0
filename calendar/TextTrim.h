#pragma once
// Short texts typed or read from a file: the blanks around them (ASCII space, tab, CR and
// LF), and their first bytes for a message or a narrow place on the page.

#include <algorithm>
#include <cstddef>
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

// The first `maxBytes` bytes of the UTF-8 `text` or fewer, never ending inside a character.
constexpr std::string_view FirstBytesOf(std::string_view text, std::size_t maxBytes) {
    std::size_t length = std::min(text.size(), maxBytes);
    while (length > 0 && length < text.size() &&
           (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
        --length;
    }
    return text.substr(0, length);
}
