#include "LocalTime.h"

#include "ZoneFileCheck.h"

#include <date/tz.h>

// ptz.h, as shipped with date 3.0.1, names hh_mm_ss unqualified under both `using namespace
// date` and `using namespace std::chrono`, which is ambiguous in C++20; a name of its own
// namespace is found first. The header also defines a function that is not inline: include
// it in this one file only.
namespace Posix {
using date::hh_mm_ss;
}
#include <date/ptz.h>

#include <algorithm>
#include <exception>
#include <map>
#include <mutex>

namespace {

namespace chr = std::chrono;

// What this file knows of a zone beside the library's table.
struct ZoneRules {
    bool sound = false; // its file was found well formed
    // The rule of the file's footer for the instants after the table's last transition, when
    // it switches between two offsets. Nothing otherwise, and the table's last span then
    // holds for ever, as the library says:
    // - a footer of one offset ("MSK-3") agrees with the table's last span, as RFC 8536 3.3
    //   requires (and ptz leaves the saving of its span unset);
    // - the file has no footer (version 1) or an empty one;
    // - ptz refuses the footer (in tzdata 2025b the Greenland zones' "M3.5.0/-1", a negative
    //   time of day): an answer from 2038 on that misses their summer time.
    std::optional<Posix::time_zone> future;
};

ZoneRules ReadZoneRules(const std::string& name) {
    ZoneRules rules;
    const std::optional<ZoneFileFacts> facts = ReadZoneFile(ZoneFolder() + "/" + name);
    rules.sound = facts.has_value();
    if (facts && facts->futureRule.find(',') != std::string::npos) {
        try {
            rules.future.emplace(facts->futureRule);
        } catch (const std::exception&) {
        }
    }
    return rules;
}

// Each zone's file is read once per run, as the library reads it once, at the first question
// about the zone. Asked from several threads (events files are read in halves side by side);
// an entry is never changed once made and a map's insertions leave the others in place, so
// the reference outlives the lock.
const ZoneRules& RulesOf(const date::time_zone& zone) {
    static std::mutex guard;
    static std::map<std::string, ZoneRules> known;
    const std::lock_guard lock(guard);
    const std::string name(zone.name());
    auto found = known.find(name);
    if (found == known.end()) {
        found = known.emplace(name, ReadZoneRules(name)).first;
    }
    return found->second;
}

const date::time_zone* FindZone(const std::string& zone, std::string* error,
                                const ZoneRules** rules = nullptr) {
    try {
        const date::time_zone* found = date::locate_zone(zone);
        const ZoneRules& known = RulesOf(*found);
        if (known.sound) {
            if (rules) {
                *rules = &known;
            }
            return found;
        }
    } catch (const std::exception&) {
    }
    if (error) {
        *error = "fuso orario sconosciuto o database dei fusi orari non leggibile: " + zone;
    }
    return nullptr;
}

// Whether `span`, told by the library, is the last of the zone's table: the library ends it
// at the end of its calendar (32767-12-31), where no transition of a zone file lies. Only
// then is the instant after the table's last transition, where the file's footer rules.
bool IsLastSpanOfTable(const date::sys_info& span) {
    return span.end >= date::sys_days{date::year::max() / date::January / 1};
}

// The footer rule's span around `instant`, which lies in the table's last span `last`: it
// begins no earlier than that span, where the table has the answer. Nothing when the rule
// gives a span without the instant (a damaged footer ptz read anyway).
std::optional<LocalTimeInfo> FromFooter(const Posix::time_zone& rule, const date::sys_info& last,
                                        chr::sys_seconds instant) {
    const date::sys_info span = rule.get_info(instant);
    const LocalTimeInfo local{span.offset, span.save != chr::minutes{0},
                              std::max(span.begin, last.begin), span.end};
    if (local.from <= instant && instant < local.until) {
        return local;
    }
    return std::nullopt;
}

} // namespace

std::optional<LocalTimeInfo> LocalTimeAt(const std::string& zone, std::chrono::sys_seconds instant,
                                         std::string* error) {
    const ZoneRules* rules = nullptr;
    const date::time_zone* found = FindZone(zone, error, &rules);
    if (!found) {
        return std::nullopt;
    }
    try {
        const date::sys_info info = found->get_info(instant);
        if (rules->future && IsLastSpanOfTable(info)) {
            if (auto local = FromFooter(*rules->future, info, instant)) {
                return local;
            }
        }
        // The library tells the file's daylight-saving flag as a saving of one minute.
        return LocalTimeInfo{info.offset, info.save != chr::minutes{0}, info.begin, info.end};
    } catch (const std::exception&) {
        if (error) {
            *error = "ora locale non disponibile per il fuso orario " + zone;
        }
        return std::nullopt;
    }
}

bool IsKnownTimeZone(const std::string& zone, std::string* error) {
    return FindZone(zone, error) != nullptr;
}
