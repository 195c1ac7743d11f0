/*
 * Builds a cache key from a repetition rule, its start and a window, and keeps iterated runs under
 * that key in a map guarded by a mutex. A caller first asks RuleRunKey. With a key it tries Find,
 * and on a miss it iterates and hands the result to Keep. Entries are never erased and
 * unordered_map elements do not move on rehash, so a pointer from Find stays valid while the
 * object lives.
 */
#include "RuleRuns.h"

#include <cstdio>

namespace {

bool HasAny(const short* values) {
    // libical ends a BY array with ICAL_RECURRENCE_ARRAY_MAX, so that value in the first slot
    // means the part is empty.
    return values[0] != ICAL_RECURRENCE_ARRAY_MAX;
}

void AppendTime(std::string& key, const icaltimetype& t) {
    char text[48];
    std::snprintf(text, sizeof text, "|%04d%02d%02dT%02d%02d%02d%c", t.year, t.month, t.day, t.hour,
                  t.minute, t.second, t.is_date ? 'D' : 'T');
    key += text;
}

} // namespace

std::optional<std::string> RuleRunKey(const icalrecurrencetype& rule, const icaltimetype& start,
                                      const icaltimetype& from, const icaltimetype& to) {
    // Each of these can make the days depend on the start's year or on counting from it. A start
    // at or after from lies inside the window.
    if (rule.count != 0 || rule.interval > 1 || rule.rscale != nullptr || HasAny(rule.by_week_no) ||
        icaltime_compare(start, from) >= 0) {
        return std::nullopt;
    }
    // What of the start the frequency repeats; the time of day always.
    char repeated[48];
    switch (rule.freq) {
    case ICAL_YEARLY_RECURRENCE:
        // Yearly rules from 1970-03-14 and 1985-03-14 both give Y0314, so with the same rule text,
        // time of day and window they share a key.
        std::snprintf(repeated, sizeof repeated, "Y%02d%02d", start.month, start.day);
        break;
    case ICAL_MONTHLY_RECURRENCE:
        std::snprintf(repeated, sizeof repeated, "M%02d", start.day);
        break;
    case ICAL_WEEKLY_RECURRENCE:
        std::snprintf(repeated, sizeof repeated, "W%d", icaltime_day_of_week(start));
        break;
    case ICAL_DAILY_RECURRENCE:
        std::snprintf(repeated, sizeof repeated, "D");
        break;
    default:
        return std::nullopt;
    }
    icalrecurrencetype copy = rule;
    IcalStringPtr text{icalrecurrencetype_as_string_r(&copy)};
    if (!text) {
        return std::nullopt;
    }
    std::string key = text.get();
    key += '|';
    key += repeated;
    char time[24];
    std::snprintf(time, sizeof time, "|%02d%02d%02d%c", start.hour, start.minute, start.second,
                  start.is_date ? 'D' : 'T');
    key += time;
    AppendTime(key, from);
    AppendTime(key, to);
    return key;
}

const RuleRun* RuleRuns::Find(const std::string& key) const {
    const std::lock_guard lock(mutex_);
    const auto found = runs_.find(key);
    return found == runs_.end() ? nullptr : &found->second;
}

void RuleRuns::Keep(std::string key, RuleRun run) {
    const std::lock_guard lock(mutex_);
    // Once full, new runs are dropped rather than old ones evicted, so pointers already handed out
    // stay valid.
    if (runs_.size() < kMaxRuleRuns) {
        runs_.emplace(std::move(key), std::move(run));
    }
}
