/*
 * Scans an iCalendar text once and serves it back in pieces that libical can read one at a time.
 * LayoutOf follows BEGIN/END depth line by line; it records the span of each top-level VCALENDAR,
 * the zone descriptions directly inside it and the events directly inside it, and flags
 * RECURRENCE-ID and repeated UIDs. Pieces takes cut positions from that layout. For each calendar
 * a cut divides, it plans edits that take the zones out of where they stand and put them just
 * after the calendar's BEGIN line. Text then copies a slice with those edits applied and wraps it
 * in BEGIN/END:VCALENDAR where the slice starts or ends inside a calendar.
 */
#include "EventPieces.h"

#include "CaselessText.h"
#include "ContentLines.h"
#include "IcalInput.h"
#include "TextTrim.h"

#include <algorithm>
#include <deque>
#include <unordered_set>

namespace {

// True when `line` holds the property `name` (upper case), with or without parameters.
bool IsProperty(std::string_view line, std::string_view name) {
    // A ':' or ';' must follow the name at once, so "UIDX:1" or a bare "UID" line is not taken as
    // UID.
    return StartsNoCase(line, name) && line.size() > name.size() &&
           (line[name.size()] == ':' || line[name.size()] == ';');
}

} // namespace

TextLayout LayoutOf(std::string_view text) {
    TextLayout layout;
    // The UIDs seen: views of the text where a UID stands on one line without backslashes,
    // else of the copies kept in `unescaped`.
    std::unordered_set<std::string_view> uids;
    std::deque<std::string> unescaped;
    uids.reserve(text.size() / 512); // an event takes some hundreds of bytes
    int depth = 0;
    bool inCalendar = false;
    std::size_t zoneFrom = std::string_view::npos; // the open zone description's BEGIN line
    // Sets `next` past the '\n' and returns the line without its ending, whether "\r\n" or "\n".
    const auto lineAt = [&](std::size_t at, std::size_t& next) {
        const std::size_t newline = text.find('\n', at);
        next = newline == std::string_view::npos ? text.size() : newline + 1;
        std::string_view line = text.substr(at, next - at);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
            line.remove_suffix(1);
        }
        return line;
    };
    const auto isFolded = [&](std::size_t next) {
        return next < text.size() && (text[next] == ' ' || text[next] == '\t');
    };
    for (std::size_t at = 0, next = 0; at < text.size(); at = next) {
        const std::string_view line = lineAt(at, next);
        // A line that starts with none of B, E, U or R can be none of the lines looked for, so it
        // is passed over by its first letter alone.
        const char first = line.empty() ? '\0' : AsciiUpper(line.front());
        if (first == 'B' && StartsNoCase(line, "BEGIN:")) {
            const std::string_view name = TrimBlanks(line.substr(6));
            ++depth;
            if (depth == 1 && StartsNoCase(name, "VCALENDAR") && name.size() == 9) {
                // The end stays the text's size until an END line closes the calendar, so an
                // unclosed calendar runs to the end of the text.
                layout.calendars.push_back({at, next, text.size(), {}});
                inCalendar = true;
            } else if (depth == 2 && inCalendar && name.size() == 6 &&
                       StartsNoCase(name, "VEVENT")) {
                layout.eventLines.push_back(at);
            } else if (depth == 2 && inCalendar && name.size() == 9 &&
                       StartsNoCase(name, "VTIMEZONE")) {
                zoneFrom = at;
            }
        } else if (first == 'E' && StartsNoCase(line, "END:")) {
            if (depth == 2 && zoneFrom != std::string_view::npos) {
                layout.calendars.back().zones.emplace_back(zoneFrom, next);
                zoneFrom = std::string_view::npos;
            } else if (depth == 1 && inCalendar) {
                layout.calendars.back().end = next;
                inCalendar = false;
            }
            // Clamped at zero, so a stray END never lets a later BEGIN:VCALENDAR go uncounted at
            // depth 1.
            depth = std::max(depth - 1, 0);
        } else if (first == 'U' || first == 'R') {
            // The property name may be folded too.
            std::string_view property = line;
            std::string unfolded;
            if (isFolded(next)) {
                unfolded = line;
                while (isFolded(next)) {
                    // Each continuation loses its one leading blank: "UI" followed by " D:x" gives
                    // "UID:x".
                    unfolded += lineAt(next, next).substr(1);
                }
                property = unfolded;
            }
            if (IsProperty(property, "RECURRENCE-ID")) {
                layout.mayOverride = true;
            } else if (IsProperty(property, "UID") && !layout.mayRepeatUids) {
                std::string_view uid = TrimBlanks(ValueOf(property));
                // The deque keeps its strings in place as it grows, so the views in `uids` stay
                // valid; `unfolded` dies with this iteration. "a\,b" and "a,b" both become "a,b"
                // and count as a repeat.
                if (!unfolded.empty() || uid.find('\\') != std::string_view::npos) {
                    std::string& copy = unescaped.emplace_back(uid);
                    std::erase(copy, '\\');
                    uid = copy;
                }
                layout.mayRepeatUids = !uids.insert(uid).second;
            }
        }
    }
    return layout;
}

Pieces::Pieces(std::string_view text, const TextLayout& layout, std::vector<std::size_t> cuts)
    : text_(text), layout_(layout), bounds_(std::move(cuts)) {
    bounds_.insert(bounds_.begin(), 0);
    bounds_.push_back(text.size());
    for (std::size_t i = 1; i + 1 < bounds_.size(); ++i) {
        const int calendar = CalendarAt(bounds_[i]);
        Divided& divided = divided_[calendar];
        // The zones and edits are planned on the first cut only; `cuts` counts every cut, so a
        // calendar cut twice holds 2.
        if (divided.cuts++ > 0) {
            continue;
        }
        const TextLayout::Calendar& c = layout.calendars[calendar];
        for (const auto& [from, to] : c.zones) {
            divided.zones.append(text.substr(from, to - from));
            edits_.push_back({from, to, nullptr});
        }
        // An empty span at the body puts the gathered zones right after BEGIN:VCALENDAR, in the
        // calendar's first part.
        edits_.push_back({c.body, c.body, &divided.zones});
    }
    std::sort(edits_.begin(), edits_.end(),
              [](const Edit& a, const Edit& b) { return a.from < b.from; });
}

std::string Pieces::Text(int i) const {
    const std::size_t from = bounds_[i];
    const std::size_t to = bounds_[i + 1];
    std::string piece;
    piece.reserve(to - from + 64);
    // Cuts stand at event lines inside calendars, so a piece that does not begin the text begins
    // inside one and needs its header and zones.
    if (from > 0) {
        piece += "BEGIN:VCALENDAR\r\n";
        piece += divided_.at(CalendarAt(from)).zones;
    }
    std::size_t at = from;
    for (auto e = std::lower_bound(
             edits_.begin(), edits_.end(), from,
             [](const Edit&edit, std::size_t position) { return edit.from < position; });
         e != edits_.end() && e->from < to; ++e) {
        piece.append(text_.substr(at, e->from - at));
        if (e->insert != nullptr) {
            piece += *e->insert;
        }
        at = e->to;
    }
    piece.append(text_.substr(at, to - at));
    // A piece that ends at a cut ends inside a calendar.
    if (to < text_.size()) {
        piece += "END:VCALENDAR\r\n";
    }
    return piece;
}

int Pieces::DividedCalendar(int i, bool last) const {
    const std::size_t at = bounds_[last ? i + 1 : i];
    return at == 0 || at == text_.size() ? -1 : CalendarAt(at);
}

int Pieces::ZonesLeftOutTwice() const {
    int twice = 0;
    for (const auto& [calendar, divided] : divided_) {
        LibicalInputNotes notes;
        ForLibical("BEGIN:VCALENDAR\r\n" + divided.zones + "END:VCALENDAR\r\n", notes);
        // Each part carries the same zones. For example, 2 zones left out of a calendar cut 3
        // times count 6, the count for all parts but the first.
        twice += divided.cuts * notes.zonesLeftOut;
    }
    return twice;
}

int Pieces::CalendarAt(std::size_t at) const {
    // The first calendar that begins after `at`, minus one, is the one holding `at`; this gives -1
    // before the first calendar and needs `calendars` in text order, as LayoutOf builds them.
    const auto after = std::upper_bound(
        layout_.calendars.begin(), layout_.calendars.end(), at,
        [](std::size_t position, const TextLayout::Calendar& c) { return position < c.begin; });
    return static_cast<int>(after - layout_.calendars.begin()) - 1;
}
