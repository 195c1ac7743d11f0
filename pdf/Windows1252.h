#pragma once
// Conversion between the program's UTF-8 texts and the single-byte Windows-1252 code page
// in which PDF text strings are written and measured.

#include <string>
#include <string_view>

// Each character of `utf8` becomes its Windows-1252 byte; a character that the code page
// cannot represent, and every byte of an invalid UTF-8 sequence, becomes '?'.
std::string Utf8ToWindows1252(std::string_view utf8);

// Each byte of `bytes` read as Windows-1252, written as UTF-8. The five bytes that the code
// page leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the C1 controls of the same
// value, as Windows itself decodes them.
std::string Windows1252ToUtf8(std::string_view bytes);

// True when every byte of `text` is ASCII, the same in UTF-8 and in Windows-1252.
inline bool IsAscii(std::string_view text) {
    unsigned char all = 0;
    for (const char c : text) {
        all |= static_cast<unsigned char>(c);
    }
    return all < 0x80;
}

// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates, nothing past
// U+10FFFF).
bool IsValidUtf8(std::string_view text);
