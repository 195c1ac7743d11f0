/*
 * Reads, writes and looks up the shift variations file. Parse splits the text into lines and hands
 * each line that is neither blank nor a note to ReadLine, which gives a ShiftVariation or the
 * reason it failed. The public entry points wrap Parse so that no exception escapes.
 * ShiftVariationsFileText writes the same line format back, and the message functions turn unread
 * lines or a whole-file problem into Italian sentences. YearShiftVariations flattens the list into
 * a per-day table for one year.
 */
#include "ShiftVariations.h"

#include "DateText.h"
#include "InputFile.h"
#include "TextTrim.h"
#include "Windows1252.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>

namespace chr = std::chrono;

namespace {

// It is removed only at the very start of the content, so a file saved with a byte order mark
// still reads its first date.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kRangeJoin = "..";

// A line for a message: at most 40 bytes, cut at a character boundary.
std::string Shortened(std::string_view line) {
    // For example, a 60-byte line shows its first 40 bytes, or fewer when byte 40 falls inside a
    // character, followed by "…".
    const std::string_view shown = FirstBytesOf(line, 40);
    return std::string(shown) + (shown.size() < line.size() ? "…" : "");
}

// One line's variation, or why it cannot be read.
std::optional<ShiftVariation> ReadLine(std::string_view line, std::string& why) {
    // Only the first ";" separates the date from the text: in "2027-03-04;Corso; aula 2" the text
    // is "Corso; aula 2".
    const auto separator = line.find(';');
    if (separator == std::string_view::npos) {
        why = "manca il \";\" tra la data e il testo";
        return std::nullopt;
    }
    const std::string_view dates = TrimBlanks(line.substr(0, separator));
    const std::string_view text = TrimBlanks(line.substr(separator + 1));
    // Without "..", both ends read the same text, so a single date gives first == last. A range
    // such as "2027-08-02..2027-08-15" splits into its two dates.
    const auto join = dates.find(kRangeJoin);
    const std::string_view firstText = dates.substr(0, join);
    const std::string_view lastText =
        join == std::string_view::npos ? firstText : dates.substr(join + kRangeJoin.size());
    const auto first = ReadDateText(firstText);
    const auto last = ReadDateText(lastText);
    // The message quotes the end that failed; it quotes the last date only when the first date was
    // read.
    if (!first || !last) {
        why = "\"" + Shortened(TrimBlanks(first ? lastText : firstText)) +
              "\" non è una data (si scrive AAAA-MM-GG o GG/MM/AAAA)";
        return std::nullopt;
    }
    if (chr::sys_days{*last} < chr::sys_days{*first}) {
        why = "l'ultimo giorno viene prima del primo";
        return std::nullopt;
    }
    if (text.empty()) {
        why = "manca il testo dopo \";\"";
        return std::nullopt;
    }
    if (text.size() > kMaxShiftVariationTextBytes) {
        why = "il testo ha " + std::to_string(text.size()) + " byte, più dei " +
              std::to_string(kMaxShiftVariationTextBytes) + " ammessi";
        return std::nullopt;
    }
    if (!IsValidUtf8(text)) {
        why = "il testo non è in UTF-8";
        return std::nullopt;
    }
    return ShiftVariation{*first, *last, std::string(text)};
}

// Splits the text on LF and drops one trailing CR from each line. Every line gets a number, blank
// and note lines included, so unread-line numbers match the file's own lines.
ShiftVariations Parse(std::string_view content) {
    ShiftVariations result;
    if (content.size() > kMaxShiftVariationsFileBytes) {
        result.problem = "il file supera " + std::to_string(kMaxShiftVariationsFileBytes) + " byte";
        return result;
    }
    if (content.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        content.remove_prefix(kUtf8Bom.size());
    }
    std::size_t number = 0;
    while (!content.empty()) {
        ++number;
        const auto end = std::min(content.find('\n'), content.size());
        std::string_view line = content.substr(0, end);
        // For a last line without an LF, end equals the size and the min keeps the removal inside
        // the content. A final LF leaves the content empty, so no extra empty line is counted.
        content.remove_prefix(std::min(end + 1, content.size()));
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const std::string_view trimmed = TrimBlanks(line);
        if (trimmed.empty()) {
            continue;
        }
        if (trimmed.front() == '#') {
            result.notes.emplace_back(line);
            continue;
        }
        std::string why;
        if (line.find('\0') != std::string_view::npos) {
            why = "contiene un byte nullo";
        } else if (auto variation = ReadLine(line, why)) {
            result.variations.push_back(std::move(*variation));
            continue;
        }
        // Reached on a NUL byte or a ReadLine failure. The line is stored untrimmed with its
        // number and reason, and parsing goes on.
        result.unreadLines.push_back({number, std::string(line), std::move(why)});
    }
    return result;
}

ShiftVariations Failed(std::string why) {
    ShiftVariations result;
    result.problem = std::move(why);
    return result;
}

} // namespace

ShiftVariations ParseShiftVariations(std::string_view content) {
    try {
        return Parse(content);
    } catch (...) { // out of memory: no variations rather than an escaping failure
        return Failed("memoria insufficiente per leggere il file");
    }
}

ShiftVariations LoadShiftVariations(const std::string& file) {
    try {
        // An empty path, or a path containing a NUL, is treated as no file: the result is empty
        // and has no problem.
        if (file.empty() || file.find('\0') != std::string::npos) {
            return {};
        }
        const InputFile input = ReadInputFile(file, kMaxShiftVariationsFileBytes);
        if (!input) {
            // Only a missing file counts as having no variations; every other read failure becomes
            // the problem.
            if (input.failure == InputFailure::System && input.error == ENOENT) {
                return {};
            }
            return Failed(InputFailureCause(
                input, "il file supera " + std::to_string(kMaxShiftVariationsFileBytes) + " byte"));
        }
        return ParseShiftVariations(input.bytes);
    } catch (...) {
        return Failed("memoria insufficiente per leggere il file");
    }
}

std::string ShiftVariationsFileText(std::span<const ShiftVariation> variations,
                                    std::span<const std::string> notes) {
    std::string text;
    // Keeps only the text before the first CR or LF, so each note and each variation writes
    // exactly one line.
    const auto firstLine = [](std::string_view line) {
        return line.substr(0, std::min(line.find_first_of("\r\n"), line.size()));
    };
    for (const std::string& note : notes) {
        const std::string_view line = firstLine(note);
        // A blank note becomes "# " alone, and "ferie estive" becomes "# ferie estive", so Parse
        // reads both back as notes. All notes are written first, so notes that stood between
        // variations move to the top.
        if (TrimBlanks(line).empty() || TrimBlanks(line).front() != '#') {
            text += "# ";
        }
        text.append(line);
        text += '\n';
    }
    for (const ShiftVariation& variation : variations) {
        text += IsoDateText(variation.first);
        // A single day is written as one date, which Parse reads back with first == last. The
        // file's order is kept, so the later line still wins where variations overlap.
        if (variation.last != variation.first) {
            text.append(kRangeJoin);
            text += IsoDateText(variation.last);
        }
        text += ';';
        text.append(firstLine(variation.text));
        text += '\n';
    }
    return text;
}

std::string UnreadLinesText(std::span<const UnreadShiftVariationLine> lines, std::size_t shown) {
    std::string text;
    // With seven lines and shown = 5, the text lists the first five lines and ends with "; e altre
    // 2 righe".
    for (std::size_t index = 0; index < lines.size() && index < shown; ++index) {
        const UnreadShiftVariationLine& line = lines[index];
        text += (index == 0 ? "" : "; ") + std::string("riga ") + std::to_string(line.number) +
                " (\"" + Shortened(TrimBlanks(line.line)) + "\"): " + line.why;
    }
    if (lines.size() > shown) {
        text += "; e altre " + std::to_string(lines.size() - shown) + " righe";
    }
    return text;
}

std::string ShiftVariationsLeftOutText(const std::string& file, const ShiftVariations& variations) {
    if (!variations.problem.empty()) {
        return "il file delle variazioni del turno " + file + " non è utilizzabile (" +
               variations.problem + "): nessuna variazione è stampata";
    }
    if (!variations.unreadLines.empty()) {
        return "nel file delle variazioni del turno " + file +
               " non si leggono queste righe: " + UnreadLinesText(variations.unreadLines) +
               "; le altre variazioni sono stampate";
    }
    return {};
}

YearShiftVariations::YearShiftVariations(std::span<const ShiftVariation> variations, int year)
    : year_(year) {
    // Each variation is clipped to the year. In 2027, 2026-12-30..2027-01-02 covers only 1 and 2
    // January; a variation wholly outside the year is skipped.
    const chr::sys_days yearStart{chr::year{year} / 1 / 1};
    const chr::sys_days yearEnd{chr::year{year} / 12 / 31};
    for (const ShiftVariation& variation : variations) {
        const chr::sys_days first = std::max(chr::sys_days{variation.first}, yearStart);
        const chr::sys_days last = std::min(chr::sys_days{variation.last}, yearEnd);
        if (first > last) {
            continue;
        }
        // The table is made only when some variation touches the year, with 365 or 366 slots. For
        // a year without variations, empty() is true and On returns null.
        if (dayToText_.empty()) {
            dayToText_.assign(static_cast<std::size_t>((yearEnd - yearStart).count() + 1), -1);
        }
        const auto textIndex = static_cast<std::int32_t>(texts_.size());
        texts_.push_back(variation.text);
        // Later variations overwrite earlier days, which is how the later line wins.
        for (auto day = first; day <= last; day += chr::days{1}) {
            dayToText_[static_cast<std::size_t>((day - yearStart).count())] = textIndex;
        }
    }
}

const std::string* YearShiftVariations::On(chr::year_month_day day) const {
    // ok() is checked before the date becomes sys_days, which would otherwise turn 30 February
    // into a day of March.
    if (dayToText_.empty() || day.year() != chr::year{year_} || !day.ok()) {
        return nullptr;
    }
    const chr::sys_days yearStart{chr::year{year_} / 1 / 1};
    // The index counts days since 1 January: 2027-03-04 gives 31 + 28 + 3 = 62.
    const std::int32_t index =
        dayToText_[static_cast<std::size_t>((chr::sys_days{day} - yearStart).count())];
    return index < 0 ? nullptr : &texts_[static_cast<std::size_t>(index)];
}
