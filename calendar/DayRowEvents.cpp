/*
 * Fits one day's events into a single line of a given width. Each event is formatted (start time
 * first when it has one). Events are then added whole while the line, plus a "+N" for those still
 * left, fits. When none fits, the first event is cut with "…", and failing that a bare "+N" is
 * tried. Every width is measured with pdf.Length in "Fn1" at kEventFontSize.
 */
#include "DayRowEvents.h"

#include "clsPaginor.h"

#include <vector>

namespace {

constexpr char kSeparator[] = " \u00B7 ";
constexpr char kEllipsis[] = "\u2026";

float Width(clsPaginor& pdf, const std::string& text) {
    return pdf.Length(text, "Fn1", kEventFontSize);
}

std::string LeftOut(std::size_t count) {
    return count == 0 ? std::string{} : " +" + std::to_string(count);
}

// The longest start of `text`, whole UTF-8 characters, that fits in `width` with "…" after it.
std::string Cut(clsPaginor& pdf, const std::string& text, float width) {
    std::size_t low = 0;
    std::vector<std::size_t> ends; // byte offsets after each character
    // A byte starts a UTF-8 character unless its top two bits are 10. So ends holds the byte
    // offset after each whole character, with text.size() last.
    for (std::size_t i = 1; i <= text.size(); ++i) {
        if (i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ends.push_back(i);
        }
    }
    // Widths only grow with length: binary search on the number of characters kept.
    std::size_t high = ends.size();
    while (low < high) {
        // Rounding mid up keeps the loop moving: with low 0 and high 1, mid is 1, never 0.
        const std::size_t mid = (low + high + 1) / 2;
        if (Width(pdf, text.substr(0, ends[mid - 1]) + kEllipsis) <= width) {
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    if (low == 0) {
        return {};
    }
    std::string kept = text.substr(0, ends[low - 1]);
    // Trailing spaces are dropped so that "…" follows the last visible character.
    while (!kept.empty() && kept.back() == ' ') {
        kept.pop_back();
    }
    return kept + kEllipsis;
}

} // namespace

std::string StartTimeText(std::chrono::minutes start) {
    const auto total = start.count();
    const auto minutes = total % 60;
    // Hours are not padded, minutes are: 545 minutes gives "9:05".
    return std::to_string(total / 60) + ":" + (minutes < 10 ? "0" : "") + std::to_string(minutes);
}

std::string FitDayEvents(clsPaginor& pdf, std::span<const DayEvent> events, float width) {
    if (events.empty() || width <= 0) {
        return {};
    }
    std::vector<std::string> items;
    items.reserve(events.size());
    for (const DayEvent& event : events) {
        items.push_back(event.start ? StartTimeText(*event.start) + " " + event.text : event.text);
    }

    std::string line;
    std::size_t kept = 0;
    for (; kept < items.size(); ++kept) {
        const std::string longer = kept == 0 ? items[0] : line + kSeparator + items[kept];
        // The test reserves room for the "+N" of the events after this one; for the last event
        // LeftOut(0) adds nothing.
        const std::string withRest = longer + LeftOut(items.size() - kept - 1);
        if (Width(pdf, withRest) > width) {
            break;
        }
        line = longer;
    }
    if (kept == items.size()) {
        return line;
    }
    if (kept > 0) {
        return line + LeftOut(items.size() - kept);
    }
    const std::string rest = LeftOut(items.size() - 1);
    // For three events the room left for the first is width minus the width of " +2".
    const std::string first = Cut(pdf, items[0], width - Width(pdf, rest));
    if (!first.empty()) {
        return first + rest;
    }
    // Here the count covers all events and has no leading space.
    const std::string all = "+" + std::to_string(items.size());
    return Width(pdf, all) <= width ? all : std::string{};
}
