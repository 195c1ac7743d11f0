#pragma once
// Which occurrences an event has, where libical's own answer needs correcting: the zone an
// RDATE names, wall-clock repetitions across clock changes, the latest of several versions of
// one event, and the notes that name events whose repetitions were left out.

#include "IcalOwned.h"

#include <chrono>
#include <ctime>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

// `t`, a value of `property` of `event`, in the zone its own TZID names (libical gives an
// RDATE's time without it): a zone described in the event's calendar, else one of the zone
// database. Unchanged when it names none of these, or is a date, or is in UTC.
icaltimetype WithOwnZone(icaltimetype t, icalproperty* property, icalcomponent* event);

// The instant of the wall-clock time `t` in `zone`. A time that the clock skips that day
// (the hour lost when summer time begins) is read with the offset before the gap, so it
// moves forward by the gap (RFC 5545, 3.3.5); libical reads it with the offset after.
std::time_t InstantOf(const icaltimetype& t, const icaltimezone* zone);

// A repetition rule in the wall-clock terms of its start: libical's iterator, given a start
// with a zone, carries a time shifted by a clock change on to the days after; given the
// floating time, it gives each day's own wall-clock time, which Zoned() puts back in the
// start's zone. COUNT is taken out, for the caller to count with the start as the first
// occurrence (libical skips a start that the rule does not give).
struct WallClockRule {
    icalrecurrencetype rule;            // UNTIL in the start's wall-clock time; COUNT 0
    icaltimetype start;                 // the start, floating when it had a zone
    int count = 0;                      // the rule's COUNT, 0 for none
    const icaltimezone* zone = nullptr; // the start's zone when it was taken out

    // `t`, a time the iterator gave, in the start's zone again.
    icaltimetype Zoned(icaltimetype t) const;
    // `t`, a bound of the search in the start's zone, in the iterator's terms.
    icaltimetype Floating(icaltimetype t) const;
};

WallClockRule InWallClock(icalrecurrencetype rule, const icaltimetype& start);

// The RRULEs of `event`. libical drops a rule it cannot read and leaves an X-LIC-ERROR with
// its text in its place; a rule whose semicolons were escaped ("\;", as writers that escape
// every value give it) is read again with them plain.
struct EventRules {
    std::vector<icalrecurrencetype> rules; // RFC 5545 asks for one; older writers gave several
    bool unreadable = false;               // a rule was left out
};
EventRules RulesOf(icalcomponent* event);

// By UID, the latest version of each event of which several VEVENTs without RECURRENCE-ID
// stand in the file (some exports keep every version): highest SEQUENCE, then latest
// LAST-MODIFIED, then latest DTSTAMP, then the later one in the file. A file may be read in
// pieces, each parsed apart: a version is known by its piece and its place among the
// versions of its UID in that piece, which a second parsing of the piece gives again.
class LatestVersions {
public:
    // The VEVENTs of `calendars`, the piece `piece` of the file (0 first), pieces in any
    // order.
    void AddPiece(const std::vector<icalcomponent*>& calendars, int piece);
    // Once every piece is added: only the UIDs of several versions are kept.
    void Settle();

private:
    friend class PieceVersions;
    struct Latest {
        std::tuple<int, long long, long long> rank; // SEQUENCE, LAST-MODIFIED, DTSTAMP
        int piece = 0;
        int place = 0; // among the versions of its UID in its piece
        int versions = 1;
    };
    std::unordered_map<std::string, Latest> latest_;
};

// The versions of one piece read again, its VEVENTs without RECURRENCE-ID asked about in the
// order in which AddPiece saw them.
class PieceVersions {
public:
    PieceVersions(const LatestVersions& versions, int piece) : versions_(versions), piece_(piece) {}
    // False when `event` is an older version of an event.
    bool IsLatest(icalcomponent* event);

private:
    const LatestVersions& versions_;
    int piece_;
    std::unordered_map<std::string, int> seen_; // versions of each UID met so far
};

// The starts an event was given so far, when more than one source (the start, the rules, the
// RDATEs) may give one start: RFC 5545 counts such a start once.
class StartsSeen {
public:
    explicit StartsSeen(bool needed) : needed_(needed) {}
    // True the first time a start is seen (always, when no two sources can meet).
    bool IsNew(std::chrono::local_seconds at, bool allDay);

private:
    bool needed_;
    std::set<std::pair<std::chrono::local_seconds, bool>> seen_;
};

// Events whose repetitions were left out in whole or in part, named (a few) in Italian.
class LeftOutNotes {
public:
    void Add(std::string_view summary, const char* reason);
    // `later`, read after these, joined to them as if read in one go.
    void Merge(LeftOutNotes&& later);
    // One note per named event, and one for the rest.
    void AppendTo(std::vector<std::string>& notes) const;

private:
    static constexpr std::size_t kNamed = 3;
    std::vector<std::string> named_;
    int total_ = 0;
};
