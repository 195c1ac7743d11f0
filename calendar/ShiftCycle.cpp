/*
 * Reads a shift-cycle file of fields separated by ";", checks it, and answers which entry falls on
 * a given day. Field 0 holds the start position, alone or as "P@DATE"; fields 1 .. n-1 are the
 * cycle's entries, and field n is whatever follows the last ";". Parse checks size, null bytes and
 * entry lengths on the raw bytes, then re-encodes text that is not UTF-8 from Windows-1252 before
 * splitting it. Failures come back as a ShiftCycle whose Problem holds an Italian reason.
 * ShiftLastPosition, NextShiftPosition and ShiftPositionOn all count positions 1 .. n-1 on that
 * layout.
 */
#include "ShiftCycle.h"

#include "DateText.h"
#include "InputFile.h"
#include "TextTrim.h"
#include "Windows1252.h"

#include <algorithm>
#include <optional>
#include <string>

namespace chr = std::chrono;

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Field 0 as a 16-bit start position; nullopt when it is not a number or does not fit.
std::optional<std::int16_t> ReadStartPosition(std::string_view text) {
    // Accepts an optional sign, then digits, then at most one "." or "," followed by digits; "7."
    // and ".5" are refused.
    text = TrimBlanks(text);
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
        // Rounds half to even: "2,5" stays 2, "3.5" becomes 4, and "2.51" becomes 3.
        const bool aboveHalf =
            fraction[0] > '5' ||
            (fraction[0] == '5' &&
             std::any_of(fraction.begin() + 1, fraction.end(), [](char c) { return c != '0'; }));
        const bool exactlyHalf = fraction[0] == '5' && !aboveHalf;
        if (aboveHalf || (exactlyHalf && magnitude % 2 == 1)) {
            magnitude = std::min(kBeyond, magnitude + 1);
        }
    }
    // Saturation at 32769 overshoots INT16_MAX and, once negated, INT16_MIN, so any saturated
    // value is refused while -32768 still fits.
    const long value = negative ? -magnitude : magnitude;
    if (value < INT16_MIN || value > INT16_MAX) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(value);
}

ShiftCycle Rejected(std::string why) {
    ShiftCycle cycle;
    cycle.Problem = std::move(why);
    return cycle;
}

// A field for a message: at most 20 bytes, cut at a character boundary.
std::string Quoted(std::string_view field) {
    const std::string_view shown = FirstBytesOf(field, 20);
    // An ellipsis goes inside the quotes only when the field was cut.
    return "\"" + std::string(shown) + (shown.size() < field.size() ? "…\"" : "\"");
}

// Field 0: the position, alone or as "P@DATE".
struct StartField {
    std::optional<std::int16_t> position;
    std::optional<chr::sys_days> referenceDay;
    std::string problem;
};

StartField ReadStartField(std::string_view field) {
    StartField start;
    // Without "@", substr(0, npos) takes the whole field as the position.
    const auto at = field.find('@');
    start.position = ReadStartPosition(field.substr(0, at));
    if (!start.position) {
        start.problem = "il primo campo " + Quoted(field) + " non è un numero di partenza";
        return start;
    }
    if (at != std::string_view::npos) {
        const auto date = ReadDateText(field.substr(at + 1));
        if (!date) {
            // The position is cleared so that the caller, which tests only the position, treats
            // the bad date as a failure.
            start.position.reset();
            start.problem = "nel primo campo " + Quoted(field) + " la data dopo \"@\" non è valida";
            return start;
        }
        start.referenceDay = chr::sys_days{*date};
    }
    return start;
}

ShiftCycle Parse(std::string_view content) {
    if (content.size() > kMaxShiftFileBytes) {
        return Rejected("il file supera " + std::to_string(kMaxShiftFileBytes) + " byte");
    }
    if (const auto nul = content.find('\0'); nul != std::string_view::npos) {
        return Rejected("il file contiene un byte nullo (posizione " + std::to_string(nul + 1) +
                        ")");
    }
    // Notepad long saved UTF-8 with a byte-order mark; it would hide the start number.
    if (content.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        content.remove_prefix(kUtf8Bom.size());
    }
    if (content.empty()) {
        return Rejected("il file è vuoto");
    }
    // Counted before splitting, so that a file of semicolons costs no memory. Text after the
    // last ";" that is not blank is an entry whose ";" was forgotten.
    const auto lastSeparator = content.rfind(';');
    // The field count is the number of ";" plus 1 for field 0, plus 1 more when text follows the
    // last ";". Both "1;A;B;C;" (4 separators) and "1;A;B;C" (3 separators, unended) give 5 fields
    // and a last position of 3.
    const bool lastEntryUnended = lastSeparator != std::string_view::npos &&
                                  !TrimBlanks(content.substr(lastSeparator + 1)).empty();
    const auto fieldCount =
        std::count(content.begin(), content.end(), ';') + 1 + (lastEntryUnended ? 1 : 0);
    const auto lastPosition = fieldCount - 2;
    // A file without ";" gives 1 field and a last position of -1, so it is refused here.
    if (lastPosition < 1) {
        return Rejected("servono il numero di partenza e almeno una voce, ciascuno seguito da "
                        "\";\"");
    }
    if (lastPosition > kMaxShiftPositions) {
        return Rejected("il ciclo ha più di " + std::to_string(kMaxShiftPositions) + " voci");
    }
    // Entries 1 .. n-1, measured in the file's own bytes.
    std::size_t entryStart = content.find(';') + 1;
    // Entry lengths are measured on the raw bytes, before conversion. An unended last entry runs
    // to the end of the content because find returns npos.
    for (long position = 1; position <= lastPosition; ++position) {
        const std::size_t entryEnd = std::min(content.find(';', entryStart), content.size());
        if (entryEnd - entryStart > kMaxShiftEntryBytes) {
            return Rejected("la voce " + std::to_string(position) + " (" +
                            Quoted(content.substr(entryStart, entryEnd - entryStart)) + ") ha " +
                            std::to_string(entryEnd - entryStart) + " byte, più dei " +
                            std::to_string(kMaxShiftEntryBytes) + " ammessi");
        }
        entryStart = entryEnd + 1;
    }

    const std::string text =
        IsValidUtf8(content) ? std::string(content) : Windows1252ToUtf8(content);
    const std::string_view view(text);

    ShiftCycle cycle;
    cycle.ShiftEntries.reserve(static_cast<std::size_t>(fieldCount));
    std::size_t from = 0;
    for (;;) {
        const auto to = view.find(';', from);
        // The last substr runs from the last ";" to the end, so a trailing ";" yields an empty
        // field n.
        cycle.ShiftEntries.emplace_back(view.substr(from, to - from));
        if (to == std::string_view::npos) {
            break;
        }
        from = to + 1;
    }
    if (lastEntryUnended) {
        // Keeps the stored field count equal to fieldCount, so the entries stay at positions 1 ..
        // n-1 and ShiftLastPosition agrees with lastPosition.
        cycle.ShiftEntries.emplace_back(); // the unused field n
    }

    StartField start = ReadStartField(cycle.ShiftEntries.front());
    if (!start.position) {
        cycle.Problem = std::move(start.problem);
        // On a start-field problem, the split entries are still returned, together with the
        // Problem text and without a start or reference day.
        return cycle;
    }
    if (*start.position < 1 || *start.position > lastPosition) {
        cycle.Problem = "il numero di partenza " + std::to_string(*start.position) +
                        " non è tra 1 e " + std::to_string(lastPosition);
        return cycle;
    }
    cycle.ShiftStart = *start.position;
    cycle.ReferenceDay = start.referenceDay;
    return cycle;
}

} // namespace

ShiftCycle ParseShiftCycle(std::string_view content) {
    try {
        return Parse(content);
    } catch (...) { // out of memory: no cycle rather than an escaping failure
        return Rejected("memoria insufficiente per leggere il file");
    }
}

ShiftCycle LoadShiftCycle(const std::string& file) {
    try {
        // An empty path, or one with an embedded null byte, is refused before any file is read.
        if (file.empty() || file.find('\0') != std::string::npos) {
            return Rejected("nessun file dei turni");
        }
        const InputFile input = ReadInputFile(file, kMaxShiftFileBytes);
        if (!input) {
            return Rejected(InputFailureCause(
                input, "il file supera " + std::to_string(kMaxShiftFileBytes) + " byte"));
        }
        return ParseShiftCycle(input.bytes);
    } catch (...) { // out of memory: no cycle rather than an escaping failure
        return Rejected("memoria insufficiente per leggere il file");
    }
}

std::int16_t ShiftLastPosition(std::span<const std::string> entries) {
    // At least field 0, one entry and field n are needed. Fewer, or more positions than allowed,
    // give 0, which no start of 1 or more satisfies, so IsUsableShiftCycle fails.
    if (entries.size() < 3 || entries.size() - 2 > static_cast<std::size_t>(kMaxShiftPositions)) {
        return 0;
    }
    return static_cast<std::int16_t>(entries.size() - 2);
}

bool IsUsableShiftCycle(const ShiftCycle& cycle) {
    return cycle.ShiftStart >= 1 && cycle.ShiftStart <= ShiftLastPosition(cycle.ShiftEntries);
}

std::int16_t NextShiftPosition(std::int16_t position, std::int16_t last) {
    // Wraps after the last position: with last 3, position 3 is followed by 1.
    return position >= last ? 1 : static_cast<std::int16_t>(position + 1);
}

std::string_view PrintedShiftEntry(std::span<const std::string> entries, std::int16_t position) {
    if (position < 1 || position > ShiftLastPosition(entries)) {
        return {};
    }
    return TrimBlanks(entries[static_cast<std::size_t>(position)]);
}

std::int16_t ShiftPositionOn(const ShiftCycle& cycle, chr::sys_days day) {
    if (!IsUsableShiftCycle(cycle)) {
        return 0;
    }
    // Without a reference date, the cycle is counted from 1 January of the requested day's year,
    // so it starts over each year.
    const chr::sys_days reference = cycle.ReferenceDay
                                        ? *cycle.ReferenceDay
                                        : chr::sys_days{chr::year_month_day{day}.year() / 1 / 1};
    const long long last = ShiftLastPosition(cycle.ShiftEntries);
    // Days before the reference give a negative remainder, which the next line lifts into 1 ..
    // last. For example, with start 2 and last 3, two days before the reference gives (1 - 2) % 3
    // = -1, then (-1 + 3) % 3 + 1 = 3.
    const long long offset = (cycle.ShiftStart - 1 + (day - reference).count()) % last;
    return static_cast<std::int16_t>((offset + last) % last + 1);
}

std::string ShiftCycleFileText(std::span<const std::string> entries, std::int16_t position,
                               chr::year_month_day referenceDay) {
    std::string text = std::to_string(position) + "@" + IsoDateText(referenceDay) + ";";
    for (const std::string& entry : entries) {
        for (const char c : entry) {
            // Separators and line breaks are dropped from each entry so that it stays a single
            // field on a single line.
            if (c != ';' && c != '\r' && c != '\n') {
                text += c;
            }
        }
        text += ';';
    }
    text += '\n';
    return text;
}
