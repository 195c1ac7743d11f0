/*
 * Prepares raw iCalendar bytes for libical. AsUtf8Text turns UTF-16 input into UTF-8 and refuses
 * UTF-32, while WithoutBlankLines, NestsTooDeep and EndsWithCalendarEnd screen or tidy the text.
 * ForLibical copies the text one logical line at a time. On the way it rewrites each TZID value
 * that IsHostileZoneName rejects into a hashed name, recorded in the notes, and it keeps each zone
 * description once per calendar, up to kMaxZoneDescriptions. ZoneDescriptions follows the open
 * VTIMEZONE during that copy and tells ForLibical where to cut the copy back when a description is
 * dropped.
 */
#include "IcalInput.h"

#include "CaselessText.h"
#include "ContentLines.h"
#include "TextTrim.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <set>

namespace {

// `part` is in capitals.
bool ContainsNoCase(std::string_view text, std::string_view part) {
    // Comparing the first letter alone is a cheap filter before the full comparison; `part` must
    // not be empty, since its first letter is read.
    for (std::size_t i = 0; i + part.size() <= text.size(); ++i) {
        if (AsciiUpper(text[i]) == part.front() &&
            EqualsNoCase(text.substr(i, part.size()), part)) {
            return true;
        }
    }
    return false;
}

// Encodes one code point in one to four bytes; for example U+00E8 (below 0x800) gives 0xC3 then
// 0xA8.
void AppendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void DecodeUtf16(std::string_view bytes, bool bigEndian, std::string& out) {
    constexpr char32_t kReplacement = 0xFFFD;
    // Joins two bytes into one 16-bit unit in the chosen byte order.
    const auto unit = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char32_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    };
    // Reserves about 1.5 output bytes per unit as a first estimate; the string grows past it if
    // needed.
    out.reserve(bytes.size() / 2 + bytes.size() / 4);
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const char32_t u = unit(i);
        // A high surrogate followed by a low one forms a pair: D83D DE00 gives 0x10000 + (0x3D <<
        // 10) + 0x200 = 0x1F600.
        if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size()) {
            const char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                AppendUtf8(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00), out);
                i += 2;
                continue;
            }
        }
        // A surrogate that is not part of a pair becomes U+FFFD.
        AppendUtf8(u >= 0xD800 && u < 0xE000 ? kReplacement : u, out);
    }
    // An odd trailing byte cannot form a unit and becomes one U+FFFD.
    if (i < bytes.size()) {
        AppendUtf8(kReplacement, out);
    }
}

// "BEGIN:" in UTF-16 or UTF-32 of either byte order, one unit per letter.
bool OpensWithWideBegin(std::string_view bytes, std::size_t unitSize, bool bigEndian) {
    // Detects wide text that has no byte-order mark. Big-endian units carry each letter in their
    // last byte and little-endian units in their first, with every other byte zero.
    constexpr std::string_view kBegin = "BEGIN:";
    if (bytes.size() < kBegin.size() * unitSize) {
        return false;
    }
    for (std::size_t i = 0; i < kBegin.size(); ++i) {
        for (std::size_t b = 0; b < unitSize; ++b) {
            const std::size_t letterAt = bigEndian ? unitSize - 1 : 0;
            const char expected = b == letterAt ? kBegin[i] : '\0';
            if (bytes[i * unitSize + b] != expected) {
                return false;
            }
        }
    }
    return true;
}

// A name that libical, looking it up in the zone folder, could follow out of it or choke on.
bool IsHostileZoneName(std::string_view name) {
    // Rejects a name longer than 200 bytes, one with control characters or a backslash, and one
    // with any slash-separated segment that is exactly "..".
    constexpr std::size_t kLongestName = 200;
    if (name.size() > kLongestName) {
        return true;
    }
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || c == '\\') {
            return true;
        }
    }
    std::size_t from = 0;
    // The `<=` also checks the empty segment after a trailing slash; for "a/../b" the segments are
    // "a", ".." and "b", and the second one matches.
    while (from <= name.size()) {
        const std::size_t slash = std::min(name.find('/', from), name.size());
        if (name.substr(from, slash - from) == "..") {
            return true;
        }
        from = slash + 1;
    }
    return false;
}

std::string StandInFor(std::string_view name, LibicalInputNotes& notes) {
    // The name is hashed, so the same rejected name gets the same replacement throughout the text,
    // and notes.standIns maps that replacement back to the original.
    std::uint64_t hash = 14695981039346656037ULL; // FNV-1a
    for (const char c : name) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    }
    char standIn[40];
    std::snprintf(standIn, sizeof standIn, "Almarion-Zona-%016llx",
                  static_cast<unsigned long long>(hash));
    notes.standIns.emplace(standIn, std::string(name));
    return standIn;
}

// `line` (unfolded, without its line end) with each hostile TZID replaced, added to `out`.
void AppendWithSafeZones(std::string_view line, LibicalInputNotes& notes, std::string& out) {
    // A TZID property has its whole value checked. Any other property has its parameters walked
    // one ";name=value" at a time, and only TZID parameters are checked. For example,
    // DTSTART;TZID="../x":… has the bare name ../x replaced, without its quotes.
    const std::string_view name = NameOf(line);
    out += name;
    std::size_t at = name.size();
    if (EqualsNoCase(name, "TZID") && at < line.size() && line[at] == ':') {
        const std::string_view value = line.substr(at + 1);
        out += ':';
        if (IsHostileZoneName(value)) {
            out += StandInFor(value, notes);
        } else {
            out += value;
        }
        return;
    }
    while (at < line.size() && line[at] == ';') {
        const std::size_t equals = line.find_first_of("=;:", at + 1);
        // A segment with no '=' before the next ';' or ':' ends the walk, and the rest of the line
        // is copied unchanged.
        if (equals == std::string_view::npos || line[equals] != '=') {
            break;
        }
        const std::string_view parameter = line.substr(at + 1, equals - at - 1);
        std::size_t end = equals + 1;
        // A quoted value runs to its closing quote, so any ';' or ':' inside it is kept; an
        // unclosed quote takes the rest of the line.
        if (end < line.size() && line[end] == '"') {
            const std::size_t close = line.find('"', end + 1);
            end = close == std::string_view::npos ? line.size() : close + 1;
        } else {
            end = std::min(line.find_first_of(";:", end), line.size());
        }
        std::string_view value = line.substr(equals + 1, end - equals - 1);
        out += line.substr(at, equals + 1 - at);
        if (EqualsNoCase(parameter, "TZID")) {
            std::string_view bare = value;
            if (bare.size() >= 2 && bare.front() == '"' && bare.back() == '"') {
                bare = bare.substr(1, bare.size() - 2);
            }
            if (IsHostileZoneName(bare)) {
                out += StandInFor(bare, notes);
            } else {
                out += value;
            }
        } else {
            out += value;
        }
        at = end;
    }
    out += line.substr(at);
}

// Drops every CR and LF and, after each LF that is not last, also the next character, which is the
// fold's blank: "TZID:Eur\r\n ope" gives "TZID:Europe".
std::string Unfolded(std::string_view lines) {
    std::string line;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == '\r' || lines[i] == '\n') {
            if (lines[i] == '\n' && i + 1 < lines.size()) {
                ++i; // the blank or tab that folds
            }
            continue;
        }
        line += lines[i];
    }
    return line;
}

// The zone descriptions of a text as it is copied: in each calendar, each TZID once and
// kMaxZoneDescriptions at most.
class ZoneDescriptions {
public:
    // A BEGIN line at `depth` (1: a calendar), copied from `outAt` on.
    void Begins(std::string_view line, int depth, std::size_t outAt) {
        // A new calendar starts its own set of kept TZIDs. Only the outermost open VTIMEZONE is
        // tracked, because a nested one is ignored while `from_` is set.
        if (depth == 1) {
            kept_.clear();
        }
        if (!from_ && ContainsNoCase(line, ":VTIMEZONE")) {
            from_ = outAt;
            depth_ = depth;
            name_.clear();
        }
    }

    // A TZID property line at `depth`.
    void Named(std::string_view line, int depth) {
        if (from_ && depth == depth_) {
            // `line` is the text after the property name, so two descriptions count as the same
            // only when these unfolded tails match exactly.
            name_ = Unfolded(line);
        }
    }

    // An END line closing `depth`: where the copy must be cut back to when it closes a zone
    // description that is left out.
    std::optional<std::size_t> Ends(int depth, LibicalInputNotes& notes) {
        // Returns a cut point for a description whose TZID the calendar already kept, and for one
        // beyond the limit, which is also counted in zonesLeftOut; otherwise the TZID is kept.
        if (!from_ || depth != depth_) {
            return std::nullopt;
        }
        const std::size_t from = *from_;
        from_.reset();
        if (kept_.contains(name_)) {
            return from;
        }
        if (kept_.size() >= kMaxZoneDescriptions) {
            ++notes.zonesLeftOut;
            return from;
        }
        kept_.insert(name_);
        return std::nullopt;
    }

private:
    std::set<std::string> kept_;      // TZIDs of the calendar's descriptions kept
    std::optional<std::size_t> from_; // where the open description began in the copy
    int depth_ = 0;                   // its depth
    std::string name_;                // its TZID
};

} // namespace

// `result.text` views either `decoded` or `bytes`, so both must outlive it. UTF-32 is checked
// first because its little-endian mark begins with the UTF-16 little-endian mark.
EventsBytes AsUtf8Text(std::string_view bytes, std::string& decoded) {
    EventsBytes result;
    const auto opens = [&](std::string_view mark) { return bytes.starts_with(mark); };
    using namespace std::string_view_literals;
    if (opens("\xFF\xFE\x00\x00"sv) || opens("\x00\x00\xFE\xFF"sv) ||
        OpensWithWideBegin(bytes, 4, false) || OpensWithWideBegin(bytes, 4, true)) {
        result.problem = "è scritto in UTF-32, una codifica che non si legge (va salvato in UTF-8 "
                         "o UTF-16)";
        return result;
    }
    if (opens("\xFF\xFE"sv) || opens("\xFE\xFF"sv)) {
        DecodeUtf16(bytes.substr(2), opens("\xFE\xFF"sv), decoded);
        result.text = decoded;
    } else if (OpensWithWideBegin(bytes, 2, false) || OpensWithWideBegin(bytes, 2, true)) {
        DecodeUtf16(bytes, OpensWithWideBegin(bytes, 2, true), decoded);
        result.text = decoded;
    } else {
        result.text = bytes;
    }
    // A leading UTF-8 byte-order mark is dropped, whether it was read directly or produced by
    // decoding.
    if (result.text.starts_with("\xEF\xBB\xBF")) {
        result.text.remove_prefix(3);
    }
    return result;
}

bool EndsWithCalendarEnd(std::string_view text) {
    // Trailing blanks and letter case are ignored.
    text = TrimBlanks(text);
    constexpr std::string_view kEnd = "END:VCALENDAR";
    return text.size() >= kEnd.size() && EqualsNoCase(text.substr(text.size() - kEnd.size()), kEnd);
}

// Nothing is copied until the first blank line, so a text without one comes back as the same view.
// Only bare "\n" and "\r\n" lines count as blank, and `kept` must outlive the result.
std::string_view WithoutBlankLines(std::string_view text, std::string& kept) {
    bool copying = false; // from the first blank line on
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t newline = text.find('\n', at);
        const std::size_t end = newline == std::string_view::npos ? text.size() : newline + 1;
        const std::string_view line = text.substr(at, end - at);
        const bool blank = line == "\n" || line == "\r\n";
        if (blank && !copying) {
            kept.reserve(text.size());
            kept.assign(text.substr(0, at));
            copying = true;
        } else if (!blank && copying) {
            kept += line;
        }
        at = end;
    }
    return copying ? std::string_view(kept) : text;
}

// Counts BEGIN and END on physical lines; an END at depth 0 is ignored, so stray ENDs cannot drive
// the depth below zero.
bool NestsTooDeep(std::string_view text) {
    int depth = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t newline = text.find('\n', at);
        const std::size_t end = newline == std::string_view::npos ? text.size() : newline + 1;
        const std::string_view name = NameOf(text.substr(at, end - at));
        if (EqualsNoCase(name, "BEGIN")) {
            if (++depth > kMaxComponentNesting) {
                return true;
            }
        } else if (EqualsNoCase(name, "END") && depth > 0) {
            --depth;
        }
        at = end;
    }
    return false;
}

// Each logical line is copied unchanged unless it contains "TZID" anywhere. Such a line is
// unfolded, passed through AppendWithSafeZones and ended with CRLF.
std::string ForLibical(std::string_view text, LibicalInputNotes& notes) {
    std::string out;
    out.reserve(text.size());
    int depth = 0;
    ZoneDescriptions zones;
    for (std::size_t at = 0; at < text.size();) {
        const LogicalLine line = NextLine(text, at);
        at += line.whole.size();
        const std::string_view name = NameOf(line.whole);
        if (EqualsNoCase(name, "BEGIN")) {
            // The copy's current size lets a dropped description be cut back to its BEGIN line.
            zones.Begins(line.whole, ++depth, out.size());
        } else if (EqualsNoCase(name, "END")) {
            // An END with nothing open is left out of the copy.
            if (depth == 0) {
                continue;
            }
            // Ends receives the depth before the decrement, and a dropped description loses its
            // END line too, through the `continue`.
            const std::optional<std::size_t> dropFrom = zones.Ends(depth--, notes);
            if (dropFrom) {
                out.resize(*dropFrom);
                continue;
            }
        } else if (EqualsNoCase(name, "TZID")) {
            // The zone's name is recorded from the original line, before any rewriting, so
            // descriptions are matched by their names as written in the file.
            zones.Named(line.whole.substr(name.size()), depth);
        }
        if (!ContainsNoCase(line.whole, "TZID")) {
            out += line.whole;
            continue;
        }
        std::string_view content = line.whole;
        while (!content.empty() && (content.back() == '\n' || content.back() == '\r')) {
            content.remove_suffix(1);
        }
        AppendWithSafeZones(line.folded ? std::string_view(Unfolded(content)) : content, notes,
                            out);
        out += "\r\n";
    }
    return out;
}
