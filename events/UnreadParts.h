#pragma once
// What a reading of the person's events leaves out of a text before libical parses it.
//
// libical spends most of a reading on property lines: it looks each name up among all the
// names it knows and parses each value. The files of calendar programs carry descriptions,
// places, guest lists, reminders and properties of their own, none of which a day row prints.

#include <string>
#include <string_view>

// What the reading of one text is known not to need, beside what no reading looks at.
struct UnneededParts {
    // The text's UIDs do not repeat: what only tells versions of one event apart (SEQUENCE,
    // LAST-MODIFIED, DTSTAMP).
    bool versions = false;
    // Besides, no event of the text overrides an occurrence of another: the UIDs, which only
    // match the two.
    bool uids = false;
};

// `text` without the properties a reading never looks at (DESCRIPTION, LOCATION, ATTENDEE,
// ORGANIZER, ..., the X- properties other than X-ALMARION-ETA and libical's X-LIC-), the
// VALARM components of events directly inside a calendar, and the `unneeded` properties of
// its events. Whole logical lines go, with their folded continuations; every other byte
// stays. A VALARM that never ends is kept.
std::string WithoutUnreadParts(std::string_view text, UnneededParts unneeded);
