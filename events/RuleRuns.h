#pragma once
// The occurrences a repetition rule gives in a reading's window, kept for the rules that give
// the same ones whatever year they started in.
//
// Making libical's iterator for a rule is dear (it sets up calendars of its own), and a file of
// many birthdays or weekly meetings holds many rules that differ only in the year they began:
// a yearly rule from 14 March 1970 and one from 14 March 1985 give the same days in 2027. Such
// a rule is iterated once; the others of its kind take what it gave.

#include "IcalOwned.h"

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// What iterating one rule over a window gave: every value libical returned before the one
// past the window, and how many values were asked for (one more than that list).
struct RuleRun {
    std::vector<icaltimetype> values;
};

// The key under which the run of `rule` from `start` over [from, to] is kept: the rule's text,
// the window, and of the start only what the rule takes from it (the time of day, and the day
// of the year, month or week that the frequency repeats). Nothing when the run may depend on
// more: a start inside the window, COUNT, an INTERVAL other than 1, another calendar system,
// BYWEEKNO, or a frequency under a day. `start`, `from` and `to` are floating wall-clock
// values.
std::optional<std::string> RuleRunKey(const icalrecurrencetype& rule, const icaltimetype& start,
                                      const icaltimetype& from, const icaltimetype& to);

// The runs of one reading, shared by the threads that read its pieces; at most kMaxRuleRuns
// of them. A run once kept stays, unchanged, as long as the object.
class RuleRuns {
public:
    static constexpr std::size_t kMaxRuleRuns = 4096;

    const RuleRun* Find(const std::string& key) const;
    void Keep(std::string key, RuleRun run);

private:
    mutable std::mutex mutex_;
    std::unordered_map<std::string, RuleRun> runs_; // its elements never move
};
