#include "UnreadParts.h"

#include "CaselessText.h"
#include "TextTrim.h"

#include <algorithm>

namespace {

constexpr std::string_view kUnread[] = {
    "ATTACH",     "ATTENDEE",       "CATEGORIES", "CLASS",    "COMMENT",   "CONTACT",
    "CREATED",    "DESCRIPTION",    "GEO",        "LOCATION", "ORGANIZER", "PRIORITY",
    "RELATED-TO", "REQUEST-STATUS", "RESOURCES",  "TRANSP",   "URL"};
constexpr std::string_view kVersions[] = {"DTSTAMP", "LAST-MODIFIED", "SEQUENCE"};

// Past the line that begins at `at` and the lines folded into it.
std::size_t LogicalLineEnd(std::string_view text, std::size_t at) {
    for (;;) {
        const std::size_t newline = text.find('\n', at);
        if (newline == std::string_view::npos) {
            return text.size();
        }
        at = newline + 1;
        if (at >= text.size() || (text[at] != ' ' && text[at] != '\t')) {
            return at;
        }
    }
}

// The property's name: up to its parameters or its value.
std::string_view NameOf(std::string_view line) {
    return line.substr(0, std::min(line.find_first_of(":;\r\n"), line.size()));
}

// What follows the first ':' (a BEGIN or END line's component).
std::string_view ValueOf(std::string_view line) {
    const std::size_t colon = line.find(':');
    return colon == std::string_view::npos ? std::string_view{}
                                           : TrimBlanks(line.substr(colon + 1));
}

bool IsUnread(std::string_view name, bool withoutVersions) {
    const auto named = [name](std::string_view unread) { return EqualsNoCase(name, unread); };
    if (StartsNoCase(name, "X-")) {
        return !EqualsNoCase(name, "X-ALMARION-ETA") && !StartsNoCase(name, "X-LIC-");
    }
    return std::any_of(std::begin(kUnread), std::end(kUnread), named) ||
           (withoutVersions && std::any_of(std::begin(kVersions), std::end(kVersions), named));
}

} // namespace

std::string WithoutUnreadParts(std::string_view text, bool withoutVersions) {
    std::string out;
    out.reserve(text.size());
    int depth = 0;
    int eventDepth = -1;        // the depth of the event the lines are in; -1 outside one
    int alarmDepth = -1;        // the depth of the VALARM being left out; -1 none
    std::size_t alarmBegin = 0; // where in `text` that VALARM begins
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = LogicalLineEnd(text, at);
        const std::string_view line = text.substr(at, end - at);
        const std::string_view name = NameOf(line);
        bool keep = alarmDepth < 0;
        if (EqualsNoCase(name, "BEGIN")) {
            ++depth;
            const std::string_view component = ValueOf(line);
            if (keep && eventDepth == depth - 1 && EqualsNoCase(component, "VALARM")) {
                alarmDepth = depth;
                alarmBegin = at;
                keep = false;
            } else if (depth == 2 && EqualsNoCase(component, "VEVENT")) {
                eventDepth = depth;
            }
        } else if (EqualsNoCase(name, "END")) {
            if (depth == alarmDepth) {
                alarmDepth = -1;
            } else if (depth == eventDepth) {
                eventDepth = -1;
            }
            depth = std::max(depth - 1, 0);
        } else if (keep && depth == eventDepth && IsUnread(name, withoutVersions)) {
            keep = false;
        }
        if (keep) {
            out.append(line);
        }
        at = end;
    }
    if (alarmDepth >= 0) {
        out.append(text.substr(alarmBegin)); // a VALARM that never ends: as it was
    }
    return out;
}
