#pragma once
// The floor the writers are measured against: the same number of bytes written to the same
// place as lines through plain buffered stdio.

#include <cstdint>
#include <cstdio>
#include <string>

// Writes `size` bytes to `file` as lines of `lineLength` bytes (CR LF included); false when the
// file cannot be opened.
inline bool WritePlainFile(const std::string& file, std::uintmax_t size, std::size_t lineLength) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr) {
        return false;
    }
    const std::string line(lineLength - 2, 'x');
    std::uintmax_t written = 0;
    while (written + lineLength <= size) {
        std::fwrite(line.data(), 1, line.size(), out);
        std::fwrite("\r\n", 1, 2, out);
        written += lineLength;
    }
    std::fwrite(line.data(), 1, size - written, out);
    return std::fclose(out) == 0;
}
