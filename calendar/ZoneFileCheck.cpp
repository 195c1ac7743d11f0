#include "ZoneFileCheck.h"

#include "InputFile.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace {

constexpr std::size_t kHeaderSize = 44;       // "TZif", version, 15 reserved, six counts
constexpr std::size_t kMaxZoneFile = 1 << 20; // real ones are a few kilobytes

std::uint32_t BigEndian32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

struct Counts {
    std::uint64_t isut, isstd, leap, time, type, chars;
};

// The header at `at`; false when it is not one.
bool ReadHeader(const std::vector<unsigned char>& file, std::size_t at, Counts& counts,
                char& version) {
    if (at + kHeaderSize > file.size() || file[at] != 'T' || file[at + 1] != 'Z' ||
        file[at + 2] != 'i' || file[at + 3] != 'f') {
        return false;
    }
    version = static_cast<char>(file[at + 4]);
    const unsigned char* c = file.data() + at + 20;
    counts = {BigEndian32(c),      BigEndian32(c + 4),  BigEndian32(c + 8),
              BigEndian32(c + 12), BigEndian32(c + 16), BigEndian32(c + 20)};
    return counts.type >= 1 && counts.chars >= 1;
}

// Checks the data block after the header at `at` with `timeSize`-byte times; its end in
// `end`.
bool CheckBlock(const std::vector<unsigned char>& file, std::size_t at, const Counts& n,
                std::uint64_t timeSize, std::size_t& end) {
    const std::uint64_t start = at + kHeaderSize;
    const std::uint64_t indexes = start + n.time * timeSize;
    const std::uint64_t types = indexes + n.time;
    const std::uint64_t size =
        n.time * (timeSize + 1) + n.type * 6 + n.chars + n.leap * (timeSize + 4) + n.isstd + n.isut;
    if (start + size > file.size()) {
        return false;
    }
    for (std::uint64_t i = 0; i < n.time; ++i) {
        if (file[indexes + i] >= n.type) {
            return false;
        }
    }
    for (std::uint64_t i = 0; i < n.type; ++i) {
        if (file[types + i * 6 + 5] >= n.chars) { // abbreviation index
            return false;
        }
    }
    end = static_cast<std::size_t>(start + size);
    return true;
}

// The footer starting at `at`: "\n", the rule, "\n", and nothing after it. A rule with any
// other byte than printable ASCII is not taken.
std::string FooterAt(const std::vector<unsigned char>& file, std::size_t at) {
    if (at >= file.size() || file[at] != '\n' || file.back() != '\n') {
        return {};
    }
    const auto first = file.begin() + static_cast<std::ptrdiff_t>(at) + 1;
    const auto last = file.end() - 1;
    if (first > last ||
        !std::all_of(first, last, [](unsigned char c) { return c >= 0x20 && c <= 0x7e; })) {
        return {};
    }
    return std::string(first, last);
}

} // namespace

std::string ZoneFolder() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target = fs::read_symlink("/etc/localtime", ec);
    if (!ec) {
        const std::string text = target.string();
        const auto at = text.find("zoneinfo");
        if (at != std::string::npos) {
            const fs::path folder = text.substr(0, at + 8);
            return (folder.is_absolute() ? folder : fs::path("/etc") / folder).string();
        }
    }
    return "/usr/share/zoneinfo";
}

std::optional<ZoneFileFacts> ReadZoneFile(const std::string& path) {
    // Opened once and never waited on (InputFile.h): a FIFO or a device put in the zone
    // folder holds neither the open nor the read.
    const InputFile read = ReadInputFile(path, kMaxZoneFile);
    if (!read) {
        return std::nullopt;
    }
    const std::vector<unsigned char> file(read.bytes.begin(), read.bytes.end());
    Counts counts{};
    char version = 0;
    std::size_t end = 0;
    if (!ReadHeader(file, 0, counts, version) || !CheckBlock(file, 0, counts, 4, end)) {
        return std::nullopt;
    }
    if (version == '\0') {
        return ZoneFileFacts{};
    }
    // Version 2 and later: a second header and block with 64-bit times, which the library
    // reads instead of the first, then the footer.
    if (!ReadHeader(file, end, counts, version) || !CheckBlock(file, end, counts, 8, end)) {
        return std::nullopt;
    }
    return ZoneFileFacts{FooterAt(file, end)};
}

bool IsWellFormedZoneFile(const std::string& path) {
    return ReadZoneFile(path).has_value();
}
