#pragma once
// The content lines of an iCalendar text, looked at before libical reads it: a line with its
// folded continuations, its property name, its value.

#include <algorithm>
#include <cstddef>
#include <string_view>

// One content line with its folded continuation lines, line ends included.
struct LogicalLine {
    std::string_view whole;
    bool folded = false;
};

// The logical line that starts at `from` in `text`.
inline LogicalLine NextLine(std::string_view text, std::size_t from) {
    std::size_t end = from;
    bool folded = false;
    while (true) {
        const std::size_t newline = text.find('\n', end);
        end = newline == std::string_view::npos ? text.size() : newline + 1;
        if (end < text.size() && (text[end] == ' ' || text[end] == '\t')) {
            folded = true;
            continue;
        }
        return {text.substr(from, end - from), folded};
    }
}

// The property name of a content line: what stands before its first ';' or ':'.
inline std::string_view NameOf(std::string_view line) {
    return line.substr(0, std::min(line.find_first_of(";:"), line.size()));
}

// The value of a content line: past the first colon outside quotes.
inline std::string_view ValueOf(std::string_view line) {
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') {
            quoted = !quoted;
        } else if (line[i] == ':' && !quoted) {
            return line.substr(i + 1);
        }
    }
    return {};
}
