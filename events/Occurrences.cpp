/*
 * Corrects libical's occurrence answers for events. WithOwnZone puts an RDATE time in the zone its
 * TZID names, InstantOf places skipped wall-clock times, InWallClock recasts a rule in floating
 * wall-clock terms, and RulesOf recovers RRULEs libical dropped. LatestVersions ranks the same-UID
 * VEVENTs of the pieces added to it. After Settle, a PieceVersions for one piece, asked about that
 * piece's events in the same order, tells which version stands. StartsSeen refuses repeated
 * starts, and LeftOutNotes names a few left-out events and counts the rest.
 */
#include "Occurrences.h"

#include <limits>
#include <tuple>

namespace {

// Seconds of the wall-clock fields of `t`, for differences between two of them.
long long WallSeconds(const icaltimetype& t) {
    // Whole days from the civil epoch times 86400 plus the time of day, with no zone applied. For
    // example, 2024-03-31 02:30:00 and 03:30:00 differ by 3600.
    const auto days = std::chrono::sys_days{std::chrono::year{t.year} /
                                            std::chrono::month{static_cast<unsigned>(t.month)} /
                                            std::chrono::day{static_cast<unsigned>(t.day)}};
    return days.time_since_epoch().count() * 86400LL + t.hour * 3600LL + t.minute * 60LL + t.second;
}

// A UTC time as seconds for ordering versions; absent times come first.
long long Ordered(const icaltimetype& t) {
    // A null time maps to the lowest long long, so a version lacking LAST-MODIFIED or DTSTAMP
    // ranks below one that has it.
    return icaltime_is_null_time(t) ? std::numeric_limits<long long>::min()
                                    : static_cast<long long>(icaltime_as_timet_with_zone(
                                          t, icaltimezone_get_utc_timezone()));
}

auto VersionRank(icalcomponent* event) {
    icalproperty* modified = icalcomponent_get_first_property(event, ICAL_LASTMODIFIED_PROPERTY);
    // The tuple compares in order: SEQUENCE first, then LAST-MODIFIED on a tie, then DTSTAMP.
    return std::make_tuple(
        icalcomponent_get_sequence(event),
        Ordered(modified ? icalproperty_get_lastmodified(modified) : icaltime_null_time()),
        Ordered(icalcomponent_get_dtstamp(event)));
}

// `text` cut to a length a note can show, on a UTF-8 character's edge.
std::string Shortened(std::string_view text) {
    constexpr std::size_t kAtMost = 40;
    if (text.size() <= kAtMost) {
        return std::string(text);
    }
    std::size_t end = kAtMost;
    // Steps back while the byte is a UTF-8 continuation byte (10xxxxxx), so the cut falls before a
    // lead byte. For example, a three-byte character starting at byte 39 makes end 39, and the
    // whole character goes.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return std::string(text.substr(0, end)) + "\xE2\x80\xA6";
}

// `text` with each escaped semicolon ("\\;") plain; "" when it has none.
std::string PlainSemicolons(std::string_view text) {
    std::string plain;
    bool escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a backslash directly before a semicolon is dropped, and the semicolon is copied on
        // the next pass. Other backslashes stay.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == ';') {
            escaped = true;
            continue;
        }
        plain += text[i];
    }
    // An empty result tells RulesOf there is nothing worth parsing again, and it then counts the
    // rule as unreadable.
    return escaped ? plain : "";
}

} // namespace

icaltimetype WithOwnZone(icaltimetype t, icalproperty* property, icalcomponent* event) {
    // Only a floating date-time with a TZID parameter is resolved. Dates, UTC times and times
    // already zoned return unchanged.
    if (t.is_date || icaltime_is_utc(t) || t.zone != nullptr) {
        return t;
    }
    icalparameter* tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
    const char* name = tzid ? icalparameter_get_tzid(tzid) : nullptr;
    if (name == nullptr) {
        return t;
    }
    icalcomponent* calendar = icalcomponent_get_parent(event);
    // The calendar's own VTIMEZONE comes first. An event without a parent calendar finds none
    // there.
    const icaltimezone* zone = calendar ? icalcomponent_get_timezone(calendar, name) : nullptr;
    if (zone == nullptr) {
        // As libical looks up DTSTART's zone: a name that could lead out of the zone folder
        // was replaced before libical read the text (IcalInput.h).
        zone = icaltimezone_get_builtin_timezone(name);
    }
    // When neither lookup knows the name, zone is null and t stays floating as before.
    t.zone = zone;
    return t;
}

std::time_t InstantOf(const icaltimetype& t, const icaltimezone* zone) {
    const std::time_t instant = icaltime_as_timet_with_zone(t, zone);
    // UTC has no gaps, so its instant needs no check.
    if (zone == icaltimezone_get_utc_timezone()) {
        return instant;
    }
    const icaltimetype back =
        icaltime_from_timet_with_zone(instant, 0, const_cast<icaltimezone*>(zone));
    // Converting back shows how far libical moved a skipped time. In a zone going from +1 to +2 at
    // 02:00, 02:30 is read as 00:30 UT, which shows as 01:30. skipped is then 3600, so the instant
    // becomes 01:30 UT, shown as 03:30. For an ordinary time back equals t and skipped is 0, and a
    // negative difference is ignored.
    const long long skipped = WallSeconds(t) - WallSeconds(back);
    return skipped > 0 ? instant + static_cast<std::time_t>(skipped) : instant;
}

icaltimetype WallClockRule::Zoned(icaltimetype t) const {
    // Only when InWallClock took a zone out; a date gets no zone.
    if (zone != nullptr && !t.is_date) {
        t.zone = zone;
    }
    return t;
}

icaltimetype WallClockRule::Floating(icaltimetype t) const {
    // The zone goes only when the start was made floating, so the bounds compare with the
    // iterator's floating values.
    if (zone != nullptr) {
        t.zone = nullptr;
    }
    return t;
}

WallClockRule InWallClock(icalrecurrencetype rule, const icaltimetype& start) {
    WallClockRule wall{.rule = rule, .start = start, .count = rule.count};
    // COUNT moves into wall.count and leaves the rule, so libical does not count.
    wall.rule.count = 0;
    // Only a start with a non-UTC zone of its own is made floating. Dates, UTC and floating starts
    // keep the rule as given.
    if (!start.is_date && !icaltime_is_utc(start) && start.zone != nullptr) {
        wall.zone = start.zone;
        wall.start.zone = nullptr;
        // A zoned or UTC date-time UNTIL is converted into the start's zone, then made floating.
        // For example, UNTIL 20240601T080000Z with a +2 start becomes floating 20240601T100000. A
        // floating UNTIL stays as written.
        if (!icaltime_is_null_time(rule.until) && !rule.until.is_date) {
            const icaltimetype until =
                rule.until.zone != nullptr || icaltime_is_utc(rule.until)
                    ? icaltime_convert_to_zone(rule.until, const_cast<icaltimezone*>(wall.zone))
                    : rule.until;
            wall.rule.until = until;
            wall.rule.until.zone = nullptr;
        }
    }
    return wall;
}

EventRules RulesOf(icalcomponent* event) {
    EventRules found;
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY)) {
        const icalrecurrencetype rule = icalproperty_get_rrule(p);
        // A rule that parsed to no frequency is counted as unreadable, not kept.
        if (rule.freq != ICAL_NO_RECURRENCE) {
            found.rules.push_back(rule);
        } else {
            found.unreadable = true;
        }
    }
    constexpr std::string_view kDropped = "RRULE property. Removing entire property: ";
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_XLICERROR_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_XLICERROR_PROPERTY)) {
        const char* error = icalproperty_get_xlicerror(p);
        const std::string_view text = error ? error : "";
        // Only X-LIC-ERROR notes mentioning RRULE matter. The text after kDropped is the value
        // libical threw away.
        if (text.find("RRULE") == std::string_view::npos) {
            continue;
        }
        const std::size_t at = text.find(kDropped);
        // With no marker, or no escaped semicolon in the value, value is empty.
        const std::string value =
            at == std::string_view::npos ? "" : PlainSemicolons(text.substr(at + kDropped.size()));
        icalrecurrencetype rule;
        // Cleared first, so an empty value leaves the rule with no frequency and it counts as
        // unreadable.
        icalrecurrencetype_clear(&rule);
        if (!value.empty()) {
            rule = icalrecurrencetype_from_string(value.c_str());
        }
        if (rule.freq != ICAL_NO_RECURRENCE) {
            found.rules.push_back(rule);
        } else {
            found.unreadable = true;
        }
    }
    return found;
}

void LatestVersions::AddPiece(const std::vector<icalcomponent*>& calendars, int piece) {
    std::unordered_map<std::string_view, int> inPiece; // versions of each UID in the piece
    for (icalcomponent* calendar : calendars) {
        for (icalcomponent* e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
             e; e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
            const char* uid = icalcomponent_get_uid(e);
            // Events without UID or with RECURRENCE-ID are not versions here. Places line up with
            // IsLatest only if its caller skips the same events in the same order.
            if (uid == nullptr ||
                icalcomponent_get_first_property(e, ICAL_RECURRENCEID_PROPERTY) != nullptr) {
                continue;
            }
            // The version's index among this UID's events in this piece: 0 for the first, 1 for
            // the second.
            const int place = inPiece[uid]++;
            const auto rank = VersionRank(e);
            const auto [at, added] = latest_.try_emplace(uid, Latest{rank, piece, place});
            if (!added) {
                ++at->second.versions;
                // Of equal versions the later in the file stands (pieces may come in any
                // order).
                if (std::tie(rank, piece, place) >=
                    std::tie(at->second.rank, at->second.piece, at->second.place)) {
                    at->second.rank = rank;
                    at->second.piece = piece;
                    at->second.place = place;
                }
            }
        }
    }
}

void LatestVersions::Settle() {
    // A UID met once needs no choice, so IsLatest will not find it and answers true.
    std::erase_if(latest_, [](const auto& entry) { return entry.second.versions == 1; });
}

bool PieceVersions::IsLatest(icalcomponent* event) {
    if (versions_.latest_.empty()) {
        return true;
    }
    const char* uid = icalcomponent_get_uid(event);
    if (uid == nullptr) {
        return true;
    }
    const auto found = versions_.latest_.find(uid);
    if (found == versions_.latest_.end()) {
        return true;
    }
    // Counting this piece's versions as they are asked rebuilds AddPiece's place. Only the one
    // winning piece and place answer true.
    const int place = seen_[uid]++;
    return found->second.piece == piece_ && found->second.place == place;
}

bool StartsSeen::IsNew(std::chrono::local_seconds at, bool allDay) {
    // When not needed nothing is stored. A date and a date-time at the same local second are told
    // apart by allDay.
    return !needed_ || seen_.emplace(at, allDay).second;
}

void LeftOutNotes::Add(std::string_view summary, const char* reason) {
    ++total_;
    // Every event adds to total_, but only the first kNamed (3) get a named note.
    if (named_.size() < kNamed) {
        named_.push_back("evento \"" + Shortened(summary) + "\": " + reason);
    }
}

void LeftOutNotes::Merge(LeftOutNotes&& later) {
    total_ += later.total_;
    for (std::string& note : later.named_) {
        // Later notes fill only the room left, so the named ones are the first in reading order,
        // as in one pass.
        if (named_.size() < kNamed) {
            named_.push_back(std::move(note));
        }
    }
}

void LeftOutNotes::AppendTo(std::vector<std::string>& notes) const {
    notes.insert(notes.end(), named_.begin(), named_.end());
    // The unnamed rest; for example, 5 in total with 3 named gives one note for the other 2.
    const int more = total_ - static_cast<int>(named_.size());
    if (more == 1) {
        notes.push_back("e un altro evento con ripetizioni tralasciate");
    } else if (more > 1) {
        notes.push_back("e altri " + std::to_string(more) + " eventi con ripetizioni tralasciate");
    }
}
