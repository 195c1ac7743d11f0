/*
 * Splits text at a separator, upper-cases ASCII letters only, and reads a small regular file
 * through ReadInputFile, giving nothing when that read fails.
 */
#include "TextHelpers.h"

#include "InputFile.h"

#include <algorithm>
#include <utility>

namespace processt_detail {

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        // On the last part end is npos, so the length is huge and substr takes the rest: "a,,b,"
        // gives "a", "", "b", "" and empty text gives one empty part.
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos) {
            return parts;
        }
        start = end + 1;
    }
}

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; });
    return text;
}

std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t limit) {
    InputFile file = ReadInputFile(path, limit);
    if (!file) {
        return std::nullopt;
    }
    return std::move(file.bytes);
}

} // namespace processt_detail
