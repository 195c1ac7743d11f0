#include "ShiftCycle.h"

#include "Windows1252.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Field 0 as a 16-bit start position; nullopt when it is not a number or does not fit.
std::optional<std::int16_t> ReadStartPosition(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const auto integerEnd = std::find_if_not(text.begin(), text.end(), IsDigit);
    const std::string_view integer(text.begin(), integerEnd);
    std::string_view fraction;
    if (integerEnd != text.end()) {
        if (*integerEnd != '.' && *integerEnd != ',') {
            return std::nullopt;
        }
        fraction = std::string_view(integerEnd + 1, text.end());
        if (fraction.empty() || !std::all_of(fraction.begin(), fraction.end(), IsDigit)) {
            return std::nullopt;
        }
    }
    if (integer.empty()) {
        return std::nullopt;
    }

    // The magnitude saturates just past the 16-bit range, so any number of digits is safe.
    constexpr long kBeyond = 32769;
    long magnitude = 0;
    for (const char c : integer) {
        magnitude = std::min(kBeyond, magnitude * 10 + (c - '0'));
    }
    if (!fraction.empty()) {
        const bool aboveHalf =
            fraction[0] > '5' ||
            (fraction[0] == '5' &&
             std::any_of(fraction.begin() + 1, fraction.end(), [](char c) { return c != '0'; }));
        const bool exactlyHalf = fraction[0] == '5' && !aboveHalf;
        if (aboveHalf || (exactlyHalf && magnitude % 2 == 1)) {
            magnitude = std::min(kBeyond, magnitude + 1);
        }
    }
    const long value = negative ? -magnitude : magnitude;
    if (value < INT16_MIN || value > INT16_MAX) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(value);
}

ShiftCycle Parse(std::string_view content) {
    if (content.size() > kMaxShiftFileBytes || content.find('\0') != std::string_view::npos) {
        return {};
    }
    // Notepad long saved UTF-8 with a byte-order mark; it would hide the start number.
    if (content.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        content.remove_prefix(kUtf8Bom.size());
    }
    if (content.empty()) {
        return {};
    }
    // Counted before splitting, so that a file of semicolons costs no memory.
    const auto fieldCount = std::count(content.begin(), content.end(), ';') + 1;
    const auto lastPosition = fieldCount - 2;
    if (lastPosition < 1 || lastPosition > kMaxShiftPositions) {
        return {};
    }

    const std::string text =
        IsValidUtf8(content) ? std::string(content) : Windows1252ToUtf8(content);
    const std::string_view view(text);

    const auto firstEnd = view.find(';');
    const auto start = ReadStartPosition(view.substr(0, firstEnd));
    if (!start || *start < 1 || *start > lastPosition) {
        return {};
    }

    ShiftCycle cycle;
    cycle.ShiftEntries.reserve(static_cast<std::size_t>(fieldCount));
    std::size_t from = 0;
    for (;;) {
        const auto to = view.find(';', from);
        cycle.ShiftEntries.emplace_back(view.substr(from, to - from));
        if (to == std::string_view::npos) {
            break;
        }
        from = to + 1;
    }
    cycle.ShiftStart = *start;
    return cycle;
}

} // namespace

ShiftCycle ParseShiftCycle(std::string_view content) {
    try {
        return Parse(content);
    } catch (...) { // out of memory: no cycle rather than an escaping failure
        return {};
    }
}

ShiftCycle LoadShiftCycle(const std::string& file) {
    try {
        namespace fs = std::filesystem;
        std::error_code error;
        // A folder, a pipe or a device named like the file is refused before it is opened,
        // so that reading never blocks.
        if (file.empty() || file.find('\0') != std::string::npos ||
            !fs::is_regular_file(file, error)) {
            return {};
        }
        const auto size = fs::file_size(file, error);
        if (error || size > kMaxShiftFileBytes) {
            return {};
        }
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            return {};
        }
        // Read at most one byte past the limit: the file may have grown since its size was
        // taken.
        std::string content(kMaxShiftFileBytes + 1, '\0');
        in.read(content.data(), static_cast<std::streamsize>(content.size()));
        if (in.bad()) {
            return {};
        }
        content.resize(static_cast<std::size_t>(in.gcount()));
        return ParseShiftCycle(content);
    } catch (...) {
        return {};
    }
}
