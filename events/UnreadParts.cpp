/*
 * Filters an iCalendar text one logical line at a time while tracking BEGIN/END depth. Unread
 * properties, and optionally the version and UID ones, are dropped only directly inside a VEVENT
 * at depth 2, and a VALARM directly inside such an event is dropped whole. Kept lines are appended
 * exactly as NextLine returns them, folded continuations included.
 */
#include "UnreadParts.h"

#include "CaselessText.h"
#include "ContentLines.h"
#include "TextTrim.h"

#include <algorithm>

namespace {

constexpr std::string_view kUnread[] = {
    "ATTACH",     "ATTENDEE",       "CATEGORIES", "CLASS",    "COMMENT",   "CONTACT",
    "CREATED",    "DESCRIPTION",    "GEO",        "LOCATION", "ORGANIZER", "PRIORITY",
    "RELATED-TO", "REQUEST-STATUS", "RESOURCES",  "TRANSP",   "URL"};
constexpr std::string_view kVersions[] = {"DTSTAMP", "LAST-MODIFIED", "SEQUENCE"};

bool IsUnread(std::string_view name, UnneededParts unneeded) {
    const auto named = [name](std::string_view unread) { return EqualsNoCase(name, unread); };
    // X- names are judged apart from `unneeded`. All of them are unread except X-ALMARION-ETA and
    // libical's X-LIC- notes.
    if (StartsNoCase(name, "X-")) {
        return !EqualsNoCase(name, "X-ALMARION-ETA") && !StartsNoCase(name, "X-LIC-");
    }
    return std::any_of(std::begin(kUnread), std::end(kUnread), named) ||
           (unneeded.versions && std::any_of(std::begin(kVersions), std::end(kVersions), named)) ||
           (unneeded.uids && EqualsNoCase(name, "UID"));
}

} // namespace

std::string WithoutUnreadParts(std::string_view text, UnneededParts unneeded) {
    std::string out;
    out.reserve(text.size());
    int depth = 0;
    int eventDepth = -1;        // the depth of the event the lines are in; -1 outside one
    int alarmDepth = -1;        // the depth of the VALARM being left out; -1 none
    std::size_t alarmBegin = 0; // where in `text` that VALARM begins
    for (std::size_t at = 0; at < text.size();) {
        const std::string_view line = NextLine(text, at).whole;
        const std::string_view name = NameOf(line);
        // Inside a VALARM being left out, keep starts false, so its BEGIN and END lines go too but
        // still move depth.
        bool keep = alarmDepth < 0;
        if (EqualsNoCase(name, "BEGIN")) {
            ++depth;
            const std::string_view component = TrimBlanks(ValueOf(line));
            // A VALARM counts only as a direct child of the event. The calendar's BEGIN gives
            // depth 1, VEVENT 2, VALARM 3.
            if (keep && eventDepth == depth - 1 && EqualsNoCase(component, "VALARM")) {
                alarmDepth = depth;
                alarmBegin = at;
                keep = false;
            } else if (depth == 2 && EqualsNoCase(component, "VEVENT")) {
                eventDepth = depth;
            }
        } else if (EqualsNoCase(name, "END")) {
            // The VALARM's own END is dropped, because keep was false for it.
            if (depth == alarmDepth) {
                alarmDepth = -1;
            } else if (depth == eventDepth) {
                eventDepth = -1;
            }
            // Clamped at 0, so a stray END cannot push later depths negative.
            depth = std::max(depth - 1, 0);
        } else if (keep && depth == eventDepth && IsUnread(name, unneeded)) {
            keep = false;
        }
        if (keep) {
            out.append(line);
        }
        at += line.size();
    }
    if (alarmDepth >= 0) {
        // alarmBegin was taken before at moved past the BEGIN:VALARM line, so the unclosed alarm
        // comes back from its BEGIN to the end.
        out.append(text.substr(alarmBegin)); // a VALARM that never ends: as it was
    }
    return out;
}
