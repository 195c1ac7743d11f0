/*
 * RotaDraft holds the editable shift cycle: its entries, a 1-based start position, a reference
 * day, variations and notes. It turns these into file text. InsertEntry, RemoveEntry and
 * SwapEntries keep the position on the same entry wherever that entry still exists. OpenRota
 * builds a draft from the shift file and the variations file beside it, gathering every problem
 * into one note. StripMonth lays out a month day by day, a variation taking the place of the
 * cycle. SaveRota writes both files into the configuration folder.
 */
#include "RotaDraft.h"

#include "DateText.h"
#include "DayNumbering.h"
#include "Generic.h"
#include "OutputFile.h"

#include <algorithm>

namespace chr = std::chrono;

ShiftCycle RotaDraft::Cycle() const {
    // Through the file's text, so that the strip shows exactly what the calendar will print.
    return ParseShiftCycle(ShiftFileText());
}

std::string RotaDraft::ShiftFileText() const {
    return ShiftCycleFileText(entries, position, referenceDay);
}

std::string RotaDraft::VariationsFileText() const {
    return ShiftVariationsFileText(variations, notes);
}

void RotaDraft::InsertEntry(std::size_t index, std::string text) {
    // An index past the end appends: index 9 into 3 entries inserts at 3.
    index = std::min(index, entries.size());
    if (entries.empty()) {
        position = 1;
    } else if (index < static_cast<std::size_t>(position)) {
        ++position;
    }
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(index), std::move(text));
}

void RotaDraft::RemoveEntry(std::size_t index) {
    if (index >= entries.size()) {
        return;
    }
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
    // With position 3 (entries[2]), removing index 0 gives position 2. Removing index 2 itself
    // keeps 3, which now falls on the following entry.
    if (index + 1 < static_cast<std::size_t>(position)) {
        --position;
    }
    // The clamp handles removing the start entry when it was last: 3 entries at position 3, remove
    // index 2, and the position becomes 2. An empty cycle keeps 1.
    position = static_cast<std::int16_t>(std::clamp<std::size_t>(
        static_cast<std::size_t>(position), 1, std::max<std::size_t>(entries.size(), 1)));
}

void RotaDraft::SwapEntries(std::size_t index) {
    if (index + 1 >= entries.size()) {
        return;
    }
    std::swap(entries[index], entries[index + 1]);
    // Swapping index 1 with index 2 moves a start on entries[1] (position 2) to position 3, and a
    // start on entries[2] (position 3) to position 2.
    if (static_cast<std::size_t>(position) == index + 1) {
        ++position;
    } else if (static_cast<std::size_t>(position) == index + 2) {
        --position;
    }
}

void RotaDraft::UsePattern(const ShiftPattern& pattern) {
    entries.assign(pattern.entries.begin(), pattern.entries.end());
    if (pattern.startsOnMonday) {
        chr::sys_days monday{MondayOf(referenceDay)};
        // The first usable day is a Saturday: a cycle of whole weeks is in step a week later.
        if (monday < chr::sys_days{chr::year{kFirstUsableYear} / 1 / 1}) {
            monday += chr::weeks{1};
        }
        // The pattern's first entry now falls on Mondays, counting from the Monday on or before
        // the old reference day.
        referenceDay = monday;
        position = 1;
    } else {
        // Other patterns keep the start position, clamped to the new length: position 5 with 3
        // entries becomes 3.
        position = std::clamp<std::int16_t>(
            position, 1, static_cast<std::int16_t>(std::max<std::size_t>(entries.size(), 1)));
    }
}

bool RotaDraft::Holds(const ShiftPattern& pattern) const {
    // Only the entries are compared; the position and the reference day are not. Different lengths
    // give false.
    return std::equal(entries.begin(), entries.end(), pattern.entries.begin(),
                      pattern.entries.end());
}

chr::year_month_day MondayOf(chr::year_month_day day) {
    const chr::sys_days days{day};
    // Chrono weekday subtraction wraps modulo 7, so a Sunday goes back six days and a Monday stays
    // put.
    return days - (chr::weekday{days} - chr::Monday);
}

namespace {

// An entry as the dialog shows it: the file cannot hold a line end inside an entry, and the
// last entry of a file without its final ";" carries the file's own line end.
std::string WithoutLineEnds(std::string text) {
    std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
    return text;
}

// The date of a start field "P@DATE", when it has a readable one.
std::optional<chr::year_month_day> StartFieldDate(const std::string& field) {
    const auto at = field.find('@');
    // Only the text after the first '@' is read, and a field without '@' gives no date.
    return at == std::string::npos ? std::nullopt
                                   : ReadDateText(std::string_view(field).substr(at + 1));
}

void AddNote(std::string& note, const std::string& sentence) {
    note += (note.empty() ? "" : "\n") + sentence;
}

void OpenShiftFile(const std::string& shiftFile, int year, OpenedRota& opened) {
    const ShiftCycle cycle = LoadShiftCycle(shiftFile);
    RotaDraft& draft = opened.draft;
    // An unreadable file leaves the draft with no entries, today as the reference day and position
    // 1.
    if (cycle.ShiftEntries.empty()) {
        AddNote(opened.note, "Il file " + shiftFile + " non si può leggere (" + cycle.Problem +
                                 "): salvando, sarà sostituito dal turno impostato qui.");
        return;
    }
    const std::int16_t last = ShiftLastPosition(cycle.ShiftEntries);
    // Element 0 of ShiftEntries is the start field, which front() reads below, so the entries are
    // taken from index 1 through last.
    for (std::int16_t index = 1; index <= last; ++index) {
        draft.entries.push_back(
            WithoutLineEnds(cycle.ShiftEntries[static_cast<std::size_t>(index)]));
    }
    // January 1 of the shown year is the reference day whenever the file supplies none.
    draft.referenceDay = chr::year{year} / 1 / 1;
    if (!IsUsableShiftCycle(cycle)) {
        draft.position = 1;
        if (const auto date = StartFieldDate(cycle.ShiftEntries.front())) {
            draft.referenceDay = *date;
        }
        AddNote(opened.note, "La posizione di partenza del file " + shiftFile +
                                 " non si può usare (" + cycle.Problem +
                                 "): è mostrata la posizione 1.");
        return;
    }
    // Without a reference day, the file's position counts from January 1 of `year`, set above, and
    // the note warns that saving changes how it carries on.
    draft.position = cycle.ShiftStart;
    if (cycle.ReferenceDay) {
        draft.referenceDay = *cycle.ReferenceDay;
    } else {
        AddNote(opened.note, "Il file indica la posizione del 1° gennaio di ogni anno; salvando, "
                             "il turno proseguirà di giorno in giorno anche negli anni "
                             "successivi.");
    }
}

void OpenVariationsFile(const std::string& file, OpenedRota& opened) {
    const ShiftVariations read = LoadShiftVariations(file);
    RotaDraft& draft = opened.draft;
    // Variations and notes are taken even when the read reports a problem.
    draft.variations = read.variations;
    draft.notes = read.notes;
    if (!read.problem.empty()) {
        AddNote(opened.note, "Il file delle variazioni " + file + " non si può leggere (" +
                                 read.problem + "): salvando, sarà sostituito.");
    }
    if (!read.unreadLines.empty()) {
        for (const UnreadShiftVariationLine& line : read.unreadLines) {
            // Unread lines become "# " notes, so saving keeps their text.
            draft.notes.push_back("# " + line.line);
        }
        AddNote(opened.note,
                "Nel file delle variazioni " + file + " non si leggono queste righe: " +
                    UnreadLinesText(read.unreadLines) + ". Salvando, restano nel file come note.");
    }
}

} // namespace

OpenedRota OpenRota(const std::string& shiftFile, int year, chr::year_month_day today) {
    OpenedRota opened;
    // Today is the reference day when there is no file, or when the file cannot be read.
    opened.draft.referenceDay = today;
    // An empty path leaves the draft empty, with no note.
    if (!shiftFile.empty()) {
        OpenShiftFile(shiftFile, year, opened);
        OpenVariationsFile(ShiftVariationsFileBeside(shiftFile), opened);
    }
    return opened;
}

std::vector<StripDay> StripMonth(const RotaDraft& draft, chr::year_month month) {
    const ShiftCycle cycle = draft.Cycle();
    // Only the variations that fall in the month's year apply.
    const YearShiftVariations variations(draft.variations, static_cast<int>(month.year()));
    std::vector<StripDay> days;
    const chr::sys_days first{month / 1};
    const chr::sys_days last{month / chr::last};
    // Every day of the month is included, first and last alike, so a month gives 28 to 31 strip
    // days.
    for (chr::sys_days day = first; day <= last; day += chr::days{1}) {
        StripDay strip{chr::year_month_day{day}, {}, false};
        // A variation on that date wins over the cycle's entry.
        if (const std::string* text = variations.On(strip.date)) {
            strip.text = *text;
            strip.variation = true;
        } else {
            strip.text = PrintedShiftEntry(cycle.ShiftEntries, ShiftPositionOn(cycle, day));
        }
        days.push_back(std::move(strip));
    }
    return days;
}

std::string SaveRota(const RotaDraft& draft) {
    // An empty cycle is refused before any file is touched.
    if (draft.entries.empty()) {
        return "Il ciclo non ha voci: aggiungerne almeno una o scegliere un turno comune.";
    }
    const auto failed = [](const std::string& file, const std::string& cause) {
        return "Impossibile salvare il turno in " + file + ": " + cause + ".";
    };
    std::string problem;
    const std::string folder = MakeConfigFolder(&problem);
    if (folder.empty()) {
        // The message names the file that would have been written.
        return failed(ConfigFolderPath() + "Turno.txt", problem);
    }
    const std::string shiftFile = folder + "Turno.txt";
    // The shift file is written first. If it fails, nothing else is written; if the variations
    // file fails later, the shift file stays saved.
    if (!WriteWholeFile(shiftFile, draft.ShiftFileText(), &problem,
                        OutputTargets::RegularFileOnly)) {
        return failed(shiftFile, problem);
    }
    const std::string variationsFile = ShiftVariationsFileBeside(shiftFile);
    // The variations file is written when it already exists, so cleared variations replace the old
    // ones, or when there is something to put in it. Otherwise no empty file is created.
    if (FileExists(variationsFile) || !draft.variations.empty() || !draft.notes.empty()) {
        if (!WriteWholeFile(variationsFile, draft.VariationsFileText(), &problem,
                            OutputTargets::RegularFileOnly)) {
            return failed(variationsFile, problem);
        }
    }
    // An empty string means both files were saved.
    return {};
}
