#include "EventsImport.h"

#include "CaselessText.h"
#include "EventPieces.h"
#include "FailureText.h"
#include "IcalInput.h"
#include "IcalOwned.h"
#include "InputFile.h"
#include "LocalTime.h"
#include "MessageHook.h"
#include "Occurrences.h"
#include "RuleRuns.h"
#include "TextTrim.h"
#include "UnreadParts.h"
#include "Windows1252.h"
#include "ZoneHistory.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <exception>
#include <future>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>

namespace chr = std::chrono;

namespace {

// A multi-day event is shown on this many days at most.
constexpr int kMaxEventDays = 366;
// A day row prints fewer characters than this of one event's text (a row is narrower than
// the page, 600 of the narrowest letters at the events' size are wider): the rest is never
// stored.
constexpr std::size_t kMaxEventTextCharacters = 600;
// A day keeps at most this many events, and this much of their text: far more than its row
// shows (the rest is only counted there, "+N"), and with kMaxEventTextCharacters what keeps a
// file's events in a bounded memory whatever its repetitions and spans.
constexpr int kMaxEventsPerDay = 2000;
constexpr std::size_t kMaxEventTextBytesPerDay = 64 * 1024;
// The zones' changes are worked out from this many years before the calendar's on: the
// earliest instant a reading places in the year's window (the start of an event that lasts
// into the year) lies in the year before.
constexpr int kZoneYearsBefore = 3;

// A local date and, for timed values, the local time of day.
struct LocalStamp {
    chr::local_seconds at;
    bool allDay = false;
};

chr::sys_days DaysOf(const icaltimetype& t) {
    return chr::sys_days{chr::year{t.year} / chr::month{static_cast<unsigned>(t.month)} /
                         chr::day{static_cast<unsigned>(t.day)}};
}

bool IsPlausible(const icaltimetype& t) {
    return !icaltime_is_null_time(t) && icaltime_is_valid_time(t) && t.year >= 1 &&
           t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31 &&
           t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 && t.second >= 0 &&
           t.second <= 60;
}

// The repetitions computed so far for one file, by every thread that reads a part of it.
using StepCount = std::atomic<long>;

// What one file's reading collects besides the events.
struct ReadState {
    int year = 0;
    std::string zone;
    StepCount* steps = nullptr; // shared by the parts of the file read side by side
    int unreadable = 0;
    bool stepsExhausted = false;
    bool daysFull = false; // some day had more events than it keeps
    int zonesLeftOut = 0;  // zone descriptions not given to libical (IcalInput.h)
    std::vector<std::string> unknownZones;
    LeftOutNotes leftOut;
    DayEventList events;
    // What each day of the year holds (index 0: 1 January).
    struct DayLoad {
        int events = 0;
        std::size_t textBytes = 0;
    };
    std::array<DayLoad, 366> dayLoads{};
    // The calendar's zone over the spans asked about so far (a few per year).
    std::vector<LocalTimeInfo> zoneSpans;
    RuleRuns* ruleRuns = nullptr; // shared by the parts of the file read side by side
};

chr::seconds OffsetAt(chr::sys_seconds instant, ReadState& state) {
    for (const LocalTimeInfo& span : state.zoneSpans) {
        if (span.from <= instant && instant < span.until) {
            return span.offset;
        }
    }
    const std::optional<LocalTimeInfo> local = LocalTimeAt(state.zone, instant);
    if (!local) {
        return chr::seconds{0};
    }
    state.zoneSpans.push_back(*local);
    return local->offset;
}

// The wall-clock value of `t` in the calendar's zone. Floating times (and times of a zone
// the file names but does not describe) are taken as they are.
std::optional<LocalStamp> ToLocal(const icaltimetype& t, ReadState& state) {
    if (!IsPlausible(t)) {
        return std::nullopt;
    }
    const chr::local_seconds wall{chr::local_days{DaysOf(t).time_since_epoch()} +
                                  chr::hours{t.hour} + chr::minutes{t.minute} +
                                  chr::seconds{t.second}};
    if (t.is_date) {
        return LocalStamp{wall, true};
    }
    const icaltimezone* zone = icaltime_is_utc(t) ? icaltimezone_get_utc_timezone() : t.zone;
    if (zone == nullptr) {
        return LocalStamp{wall, false};
    }
    const time_t utc = InstantOf(t, zone);
    const chr::sys_seconds instant{chr::seconds{utc}};
    return LocalStamp{chr::local_seconds{instant.time_since_epoch() + OffsetAt(instant, state)},
                      false};
}

// `bytes` with every byte that does not belong to a well-formed UTF-8 sequence read as
// Windows-1252 (files written by older programs), the well-formed sequences kept.
std::string RepairedUtf8(std::string_view bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const std::size_t length = lead < 0x80   ? 1
                                   : lead < 0xC2 ? 0
                                   : lead < 0xE0 ? 2
                                   : lead < 0xF0 ? 3
                                   : lead < 0xF5 ? 4
                                                 : 0;
        if (length > 0 && i + length <= bytes.size() && IsValidUtf8(bytes.substr(i, length))) {
            text.append(bytes.substr(i, length));
            i += length;
        } else {
            text += Windows1252ToUtf8(bytes.substr(i, 1));
            ++i;
        }
    }
    return text;
}

// Text of a SUMMARY as one printable line: controls become blanks, runs of blanks one
// blank, bytes that are not UTF-8 are read as Windows-1252.
std::string OneLine(const char* summary) {
    std::string text = summary ? summary : "";
    if (!IsValidUtf8(text)) {
        text = RepairedUtf8(text);
    }
    std::string line;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        const bool blank = u < 0x20 || u == 0x7F || c == ' ';
        if (blank) {
            if (!line.empty() && line.back() != ' ') {
                line += ' ';
            }
        } else {
            line += c;
        }
    }
    if (!line.empty() && line.back() == ' ') {
        line.pop_back();
    }
    // C1 controls (U+0080 .. U+009F) print as nothing useful.
    std::string clean;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (static_cast<unsigned char>(line[i]) == 0xC2 && i + 1 < line.size() &&
            static_cast<unsigned char>(line[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(line[i + 1]) <= 0x9F) {
            ++i;
            continue;
        }
        clean += line[i];
    }
    return clean.empty() ? "Evento" : clean;
}

const icaltimezone* ZoneOf(const icaltimetype& t) {
    return icaltime_is_utc(t) ? icaltimezone_get_utc_timezone() : t.zone;
}

// A start that occurrences must not have, kept apart from the parsed text it comes from (a
// piece of the file, freed before another piece asks about it): its wall-clock fields and,
// when it carries a zone, its instant.
struct FixedStart {
    icaltimetype wall; // without its zone
    bool zoned = false;
    time_t instant = 0;
};

FixedStart Fixed(const icaltimetype& t) {
    FixedStart fixed{t};
    fixed.wall.zone = nullptr;
    const icaltimezone* zone = ZoneOf(t);
    if (!t.is_date && zone != nullptr) {
        fixed.zoned = true;
        fixed.instant = icaltime_as_timet_with_zone(t, zone);
    }
    return fixed;
}

// True when `a` and `b` name the same start: dates by date, times by instant when both
// carry a zone, else by their wall-clock fields.
bool SameStart(const icaltimetype& a, const FixedStart& b) {
    const icaltimetype& w = b.wall;
    if (a.is_date || w.is_date) {
        return a.year == w.year && a.month == w.month && a.day == w.day;
    }
    const icaltimezone* za = ZoneOf(a);
    if (za != nullptr && b.zoned) {
        return icaltime_as_timet_with_zone(a, za) == b.instant;
    }
    return a.year == w.year && a.month == w.month && a.day == w.day && a.hour == w.hour &&
           a.minute == w.minute && a.second == w.second;
}

// The start of `text` that a day row can print at most, whole UTF-8 characters.
std::string PrintableStart(const std::string& text) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 &&
            ++characters > kMaxEventTextCharacters) {
            return text.substr(0, i);
        }
    }
    return text;
}

// True when the day of `dayIndex` has room for one more event of `textBytes` bytes; else
// the reading is noted as having left events out.
bool HasRoom(int dayIndex, std::size_t textBytes, ReadState& state) {
    const ReadState::DayLoad& load = state.dayLoads[dayIndex];
    if (load.events < kMaxEventsPerDay && load.textBytes + textBytes <= kMaxEventTextBytesPerDay) {
        return true;
    }
    state.daysFull = true;
    return false;
}

void StoreOnDay(DayEvent&& event, int dayIndex, ReadState& state) {
    if (HasRoom(dayIndex, event.text.size(), state)) {
        ++state.dayLoads[dayIndex].events;
        state.dayLoads[dayIndex].textBytes += event.text.size();
        state.events.push_back(std::move(event));
    }
}

// Puts one occurrence, starting at `start` and lasting `length`, on each of its days that
// falls in the year and has room.
void AddOccurrence(const LocalStamp& start, chr::seconds length, const std::string& text,
                   ReadState& state) {
    const chr::local_days firstDay = chr::floor<chr::days>(start.at);
    chr::local_days lastDay = firstDay;
    if (start.allDay) {
        const auto days = chr::duration_cast<chr::days>(length).count();
        lastDay = firstDay + chr::days{std::clamp<long long>(days, 1, kMaxEventDays) - 1};
    } else if (length > chr::seconds{0}) {
        // An end at midnight ends the day before.
        const chr::local_seconds end = start.at + length - chr::seconds{1};
        lastDay = std::min(chr::floor<chr::days>(end), firstDay + chr::days{kMaxEventDays - 1});
    }
    const chr::local_days yearFirst{chr::year{state.year} / 1 / 1};
    const chr::local_days yearLast{chr::year{state.year} / 12 / 31};
    const std::string printable = PrintableStart(text);
    for (chr::local_days d = std::max(firstDay, yearFirst); d <= std::min(lastDay, yearLast);
         d += chr::days{1}) {
        const int dayIndex = static_cast<int>((d - yearFirst).count());
        if (!HasRoom(dayIndex, printable.size(), state)) {
            continue;
        }
        DayEvent event;
        event.day = chr::year_month_day{chr::sys_days{d.time_since_epoch()}};
        if (!start.allDay && d == firstDay) {
            event.start = chr::duration_cast<chr::minutes>(start.at - firstDay);
        }
        event.text = printable;
        StoreOnDay(std::move(event), dayIndex, state);
    }
}

// The zone named by the TZID of DTSTART when libical could not resolve it.
void NoteUnknownZone(icalcomponent* event, const icaltimetype& start, ReadState& state) {
    if (start.is_date || icaltime_is_utc(start) || start.zone != nullptr) {
        return;
    }
    icalproperty* property = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
    icalparameter* tzid =
        property ? icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER) : nullptr;
    const char* name = tzid ? icalparameter_get_tzid(tzid) : nullptr;
    if (name != nullptr && state.unknownZones.size() < 3 &&
        std::find(state.unknownZones.begin(), state.unknownZones.end(), name) ==
            state.unknownZones.end()) {
        state.unknownZones.emplace_back(OneLine(name));
    }
}

// The overridden occurrences (RECURRENCE-ID) of one calendar, by UID.
using OverrideMap = std::map<std::string, std::vector<FixedStart>>;

// How long the event lasts: from `start` to the end libical gives (DTEND, or the start plus
// DURATION) when that end is plausible, else a whole day for a date and nothing for a time;
// never negative, never longer than kMaxEventDays.
chr::seconds EventLength(icalcomponent* event, const icaltimetype& start,
                         const LocalStamp& localStart, ReadState& state) {
    chr::seconds length{start.is_date ? 86400 : 0};
    const icaltimetype end = icalcomponent_get_dtend(event);
    if (IsPlausible(end)) {
        if (start.is_date) {
            length = chr::days{(DaysOf(end) - DaysOf(start)).count()};
        } else if (const auto localEnd = ToLocal(end, state)) {
            length = localEnd->at - localStart.at;
        }
    }
    // An end before the start counts as none; a longer span than the calendar shows is cut.
    return std::clamp(length, chr::seconds{0}, chr::seconds{chr::days{kMaxEventDays}});
}

// The starts an event must not have: those of its overridden occurrences (unless it is an
// override itself) and its EXDATEs.
std::vector<FixedStart> ExcludedStarts(icalcomponent* event, const OverrideMap& overrides,
                                       bool isOverride) {
    const char* uid = icalcomponent_get_uid(event);
    const auto overridden = isOverride || uid == nullptr ? overrides.end() : overrides.find(uid);
    std::vector<FixedStart> excluded;
    if (overridden != overrides.end()) {
        excluded = overridden->second;
    }
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY)) {
        excluded.push_back(Fixed(icalproperty_get_exdate(p)));
    }
    return excluded;
}

// What every occurrence of one VEVENT shares.
struct EventShape {
    icaltimetype start;
    chr::seconds length;
    std::string text;
    std::vector<FixedStart> excluded;
};

// Puts the occurrence starting at `occurrence` on its days, unless it is excluded or was
// given already.
void AddUnlessExcluded(const icaltimetype& occurrence, const EventShape& shape, StartsSeen& seen,
                       ReadState& state) {
    for (const FixedStart& x : shape.excluded) {
        if (SameStart(occurrence, x)) {
            return;
        }
    }
    const auto local = ToLocal(occurrence, state);
    if (local && seen.IsNew(local->at, local->allDay)) {
        AddOccurrence(*local, shape.length, shape.text, state);
    }
}

// The span in which occurrences are looked for, in the start's own terms.
struct SearchWindow {
    icaltimetype start;
    icaltimetype end;
};

// The year, widened by the event's length and, for timed events, by a day for the zones,
// in the start's own terms: occurrences starting before it cannot reach the year. (A
// whole day that ends as the year begins does not reach it; so a yearly date's iterator
// starts in the year and works out one year fewer.)
SearchWindow WindowOfTheYear(const EventShape& shape, int year) {
    const icaltimetype& start = shape.start;
    const auto margin =
        start.is_date ? std::max(chr::ceil<chr::days>(shape.length) - chr::days{1}, chr::days{0})
                      : chr::ceil<chr::days>(shape.length) + chr::days{1};
    const chr::year_month_day from{chr::sys_days{chr::year{year} / 1 / 1} - margin};
    icaltimetype windowStart = start;
    windowStart.year = static_cast<int>(from.year());
    windowStart.month = static_cast<int>(static_cast<unsigned>(from.month()));
    windowStart.day = static_cast<int>(static_cast<unsigned>(from.day()));
    windowStart.hour = windowStart.minute = windowStart.second = 0;
    icaltimetype windowEnd = windowStart;
    windowEnd.year = year + 1;
    windowEnd.month = 1;
    windowEnd.day = 2;
    return {windowStart, windowEnd};
}

// Counts one more repetition; false, and the file noted as cut short, once the budget is
// spent.
bool TakeRepetitionStep(ReadState& state) {
    if (state.steps->fetch_add(1, std::memory_order_relaxed) >= kMaxRepetitionSteps) {
        state.stepsExhausted = true;
        return false;
    }
    return true;
}

// The occurrences of `givenRule` inside the window, besides the start (given already).
void ExpandRule(const icalrecurrencetype& givenRule, const EventShape& shape,
                const SearchWindow& window, StartsSeen& seen, ReadState& state) {
    const WallClockRule wall = InWallClock(givenRule, shape.start);
    const icaltimetype from = wall.Floating(window.start);
    const icaltimetype to = wall.Floating(window.end);
    // Rules that begin after the year or end before it give nothing in it; their iterator
    // (the dearest thing libical does) is not made.
    if (icaltime_compare(wall.start, to) > 0 ||
        (!icaltime_is_null_time(wall.rule.until) && icaltime_compare(wall.rule.until, from) < 0)) {
        return;
    }
    // Once the file's repetitions are spent, no iterator is made only to stop at once.
    if (state.steps->load(std::memory_order_relaxed) >= kMaxRepetitionSteps) {
        state.stepsExhausted = true;
        return;
    }
    int counted = 1; // the start
    // One value of the rule: false once it is past the window or the rule's COUNT.
    const auto visit = [&](const icaltimetype& next) {
        if (icaltime_is_null_time(next) || icaltime_compare(next, to) > 0) {
            return false;
        }
        if (icaltime_compare(next, wall.start) == 0) {
            return true;
        }
        if (wall.count > 0 && counted++ >= wall.count) {
            return false;
        }
        if (icaltime_compare(next, from) >= 0) {
            AddUnlessExcluded(wall.Zoned(next), shape, seen, state);
        }
        return true;
    };
    // A rule of a kind iterated before gives what that one gave, a step for each value as
    // if it were iterated again.
    const std::optional<std::string> key =
        wall.count == 0 ? RuleRunKey(wall.rule, wall.start, from, to) : std::nullopt;
    if (key) {
        if (const RuleRun* run = state.ruleRuns->Find(*key)) {
            for (const icaltimetype& next : run->values) {
                if (!TakeRepetitionStep(state) || !visit(next)) {
                    return;
                }
            }
            TakeRepetitionStep(state); // the value past the window
            return;
        }
    }
    IcalRecurIteratorPtr iterator{icalrecur_iterator_new(wall.rule, wall.start)};
    if (iterator && wall.count == 0 && icaltime_compare(wall.start, from) < 0) {
        icalrecur_iterator_set_start(iterator.get(), from);
    }
    RuleRun run;
    bool ended = false; // by the rule or the window, not by the file's step budget
    while (iterator) {
        if (!TakeRepetitionStep(state)) {
            break;
        }
        const icaltimetype next = icalrecur_iterator_next(iterator.get());
        if (!visit(next)) {
            ended = true;
            break;
        }
        if (key) {
            run.values.push_back(next);
        }
    }
    if (key && ended) {
        state.ruleRuns->Keep(*key, std::move(run));
    }
}

// The occurrences that the RDATEs of `event` give, each in its own zone or else in the
// start's.
void ExpandRdates(icalcomponent* event, const EventShape& shape, StartsSeen& seen,
                  ReadState& state) {
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
        if (!TakeRepetitionStep(state)) {
            break;
        }
        const icaldatetimeperiodtype value = icalproperty_get_rdate(p);
        icaltimetype occurrence = WithOwnZone(
            icaltime_is_null_time(value.time) ? value.period.start : value.time, p, event);
        if (!icaltime_is_utc(occurrence) && !occurrence.is_date && occurrence.zone == nullptr) {
            occurrence.zone = shape.start.zone;
        }
        AddUnlessExcluded(occurrence, shape, seen, state);
    }
}

// True when `event` asks for the age to be printed after its name (X-ALMARION-ETA:1).
bool ShowsAge(icalcomponent* event) {
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_X_PROPERTY)) {
        const char* name = icalproperty_get_x_name(p);
        const char* value = icalproperty_get_x(p);
        if (name && value && EqualsNoCase(name, "X-ALMARION-ETA") && TrimBlanks(value) == "1") {
            return true;
        }
    }
    return false;
}

// A birthday's or anniversary's text in `year`: "Anna (40)", the years since its first
// date, when the event repeats every year and asks for them; the text alone otherwise.
std::string WithAge(std::string text, icalcomponent* event, const icaltimetype& start,
                    const EventRules& rules, int year) {
    const bool yearly =
        std::any_of(rules.rules.begin(), rules.rules.end(), [](const icalrecurrencetype& rule) {
            return rule.freq == ICAL_YEARLY_RECURRENCE;
        });
    const int age = year - start.year;
    if (yearly && age > 0 && ShowsAge(event)) {
        text += " (" + std::to_string(age) + ")";
    }
    return text;
}

// One VEVENT: its start, its repetitions inside the year, minus exceptions and overridden
// occurrences.
void ExpandEvent(icalcomponent* event, const OverrideMap& overrides, bool isOverride,
                 ReadState& state) {
    if (icalcomponent_get_status(event) == ICAL_STATUS_CANCELLED) {
        return;
    }
    const icaltimetype start = icalcomponent_get_dtstart(event);
    const std::optional<LocalStamp> localStart = ToLocal(start, state);
    if (!localStart) {
        ++state.unreadable;
        return;
    }
    NoteUnknownZone(event, start, state);

    const EventRules rules = isOverride ? EventRules{} : RulesOf(event);
    const EventShape shape{
        .start = start,
        .length = EventLength(event, start, *localStart, state),
        .text = WithAge(OneLine(icalcomponent_get_summary(event)), event, start, rules, state.year),
        .excluded = ExcludedStarts(event, overrides, isOverride)};
    const SearchWindow window = WindowOfTheYear(shape, state.year);

    const bool hasRdates =
        !isOverride && icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY) != nullptr;
    StartsSeen seen{hasRdates || rules.rules.size() > 1};
    // The start is always the first occurrence, whether the rules give it or not.
    AddUnlessExcluded(start, shape, seen, state);
    if (isOverride) {
        return;
    }
    const char* leftOut =
        rules.unreadable ? "regola di ripetizione illeggibile, tralasciata" : nullptr;
    for (const icalrecurrencetype& rule : rules.rules) {
        if (!icaltime_is_null_time(rule.until) && icaltime_compare(rule.until, start) < 0) {
            leftOut = leftOut ? leftOut : "la ripetizione finisce prima dell'inizio";
            continue;
        }
        ExpandRule(rule, shape, window, seen, state);
    }
    if (hasRdates) {
        ExpandRdates(event, shape, seen, state);
    }
    if (leftOut != nullptr) {
        state.leftOut.Add(shape.text, leftOut);
    }
}

std::string Plural(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

EventsReadResult Refused(std::string why) {
    EventsReadResult result;
    result.problem = std::move(why);
    return result;
}

// Overridden occurrences of `calendar`, by UID, added to `overrides`.
void CollectOverrides(icalcomponent* calendar, OverrideMap& overrides) {
    for (icalcomponent* e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        const char* uid = icalcomponent_get_uid(e);
        if (uid != nullptr &&
            icalcomponent_get_first_property(e, ICAL_RECURRENCEID_PROPERTY) != nullptr) {
            overrides[uid].push_back(Fixed(icalcomponent_get_recurrenceid(e)));
        }
    }
}

void ExpandCalendar(icalcomponent* calendar, const OverrideMap& overrides, PieceVersions& versions,
                    ReadState& state) {
    for (icalcomponent* e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        const bool isOverride =
            icalcomponent_get_first_property(e, ICAL_RECURRENCEID_PROPERTY) != nullptr;
        if (isOverride || versions.IsLatest(e)) {
            ExpandEvent(e, overrides, isOverride, state);
        }
    }
}

// A text parsed by libical: the root it returned and the VCALENDARs in it.
struct ParsedText {
    IcalComponentPtr root;
    std::vector<icalcomponent*> calendars;
};

// `text` parsed by libical once made safe for it (IcalInput.h) and rid of what the reading
// does not look at and of what it does not need (UnreadParts.h); what was changed on the
// way is added to `notes`.
ParsedText Parse(std::string_view text, LibicalInputNotes& notes, UnneededParts unneeded = {}) {
    ParsedText parsed;
    parsed.root.reset(
        icalparser_parse_string(ForLibical(WithoutUnreadParts(text, unneeded), notes).c_str()));
    icalerror_clear_errno();
    icalcomponent* root = parsed.root.get();
    if (root == nullptr) {
        return parsed;
    }
    if (icalcomponent_isa(root) == ICAL_VCALENDAR_COMPONENT) {
        parsed.calendars.push_back(root);
    } else {
        for (icalcomponent* c = icalcomponent_get_first_component(root, ICAL_VCALENDAR_COMPONENT);
             c; c = icalcomponent_get_next_component(root, ICAL_VCALENDAR_COMPONENT)) {
            parsed.calendars.push_back(c);
        }
    }
    return parsed;
}

// What one reading found, told in Italian.
EventsReadResult Told(ReadState& state) {
    EventsReadResult result;
    result.used = true;
    SortDayEvents(state.events);
    result.events = std::move(state.events);
    std::vector<std::string> notes;
    if (state.unreadable > 0) {
        notes.push_back(Plural(state.unreadable, "evento senza data valida è stato tralasciato",
                               "eventi senza data valida sono stati tralasciati"));
    }
    for (const std::string& name : state.unknownZones) {
        notes.push_back("il fuso orario \"" + name +
                        "\" è sconosciuto: i suoi orari sono presi come ora locale");
    }
    state.leftOut.AppendTo(notes);
    if (state.stepsExhausted) {
        notes.push_back("le ripetizioni sono troppe: alcune non sono state calcolate");
    }
    if (state.zonesLeftOut > 0) {
        notes.push_back("il file descrive più di " + std::to_string(kMaxZoneDescriptions) +
                        " fusi orari: " +
                        Plural(state.zonesLeftOut, "descrizione è stata tralasciata",
                               "descrizioni sono state tralasciate"));
    }
    if (state.daysFull) {
        notes.push_back("alcuni giorni hanno più eventi di quanti se ne possano tenere (" +
                        std::to_string(kMaxEventsPerDay) + "): sono presi i primi");
    }
    for (std::size_t i = 0; i < notes.size(); ++i) {
        result.problem += (i == 0 ? "" : "; ") + notes[i];
    }
    return result;
}

// The unknown zones named as the file names them, not by the stand-ins libical saw; the zone
// descriptions left out counted.
void NameZonesAsInTheFile(ReadState& state, const LibicalInputNotes& notes) {
    for (std::string& name : state.unknownZones) {
        if (const auto found = notes.standIns.find(name); found != notes.standIns.end()) {
            name = OneLine(found->second.c_str());
        }
    }
    state.zonesLeftOut = notes.zonesLeftOut;
}

// Adds the reading of the part after `into`'s to it; each day keeps its first events.
void MergeInto(ReadState& into, ReadState& from) {
    const chr::local_days yearFirst{chr::year{into.year} / 1 / 1};
    for (DayEvent& event : from.events) {
        const chr::local_days day{chr::sys_days{event.day}.time_since_epoch()};
        StoreOnDay(std::move(event), static_cast<int>((day - yearFirst).count()), into);
    }
    into.unreadable += from.unreadable;
    into.stepsExhausted = into.stepsExhausted || from.stepsExhausted;
    into.leftOut.Merge(std::move(from.leftOut));
    into.daysFull = into.daysFull || from.daysFull;
    for (std::string& name : from.unknownZones) {
        if (into.unknownZones.size() < 3 &&
            std::find(into.unknownZones.begin(), into.unknownZones.end(), name) ==
                into.unknownZones.end()) {
            into.unknownZones.push_back(std::move(name));
        }
    }
}

constexpr auto kBesideOrAfter = std::launch::async | std::launch::deferred;

// `work(i)` for each i below `count`, on the calling thread and one beside it; each i taken
// by whichever is free, so that at most two pieces are in memory at once.
template <typename Work> void OnTwoThreads(int count, const Work& work) {
    std::atomic<int> next{0};
    const auto run = [&] {
        for (int i = next++; i < count; i = next++) {
            work(i);
        }
    };
    if (count == 1) {
        run();
        return;
    }
    auto beside = std::async(kBesideOrAfter, run);
    run();
    beside.get();
}

// Which overridden occurrences apply to calendar `c` of piece `i`: those of the whole
// calendar, across the cuts, for a divided one.
using CalendarKey = std::pair<int, int>; // (piece, calendar in it), or (-1, divided calendar)
CalendarKey KeyOf(const Pieces& pieces, int i, std::size_t c, std::size_t calendars) {
    const int first = c == 0 ? pieces.DividedCalendar(i, false) : -1;
    const int last = c + 1 == calendars ? pieces.DividedCalendar(i, true) : -1;
    return first >= 0  ? CalendarKey{-1, first}
           : last >= 0 ? CalendarKey{-1, last}
                       : CalendarKey{i, static_cast<int>(c)};
}

// What the pieces of one file share: the overridden occurrences of each calendar and the
// latest versions of the file's events, collected from each piece once parsed.
class AcrossPieces {
public:
    explicit AcrossPieces(const Pieces& pieces) : pieces_(pieces) {}

    // What piece `i` holds; called from any thread.
    void Collect(int i, const ParsedText& parsed) {
        std::map<CalendarKey, OverrideMap> found;
        for (std::size_t c = 0; c < parsed.calendars.size(); ++c) {
            CollectOverrides(parsed.calendars[c],
                             found[KeyOf(pieces_, i, c, parsed.calendars.size())]);
        }
        const std::lock_guard lock(collecting_);
        versions_.AddPiece(parsed.calendars, i);
        for (auto& [key, map] : found) {
            for (auto& [uid, starts] : map) {
                std::vector<FixedStart>& all = overrides_[key][uid];
                all.insert(all.end(), starts.begin(), starts.end());
            }
        }
    }

    // Once every piece is collected.
    void Settle() { versions_.Settle(); }

    // The events of piece `i` into `state`.
    void Expand(int i, const ParsedText& parsed, ReadState& state) const {
        PieceVersions versions(versions_, i);
        const OverrideMap none;
        for (std::size_t c = 0; c < parsed.calendars.size(); ++c) {
            const auto found = overrides_.find(KeyOf(pieces_, i, c, parsed.calendars.size()));
            ExpandCalendar(parsed.calendars[c], found == overrides_.end() ? none : found->second,
                           versions, state);
        }
    }

private:
    const Pieces& pieces_;
    std::mutex collecting_;
    std::map<CalendarKey, OverrideMap> overrides_;
    LatestVersions versions_;
};

// The readings of the pieces, in the file's order, as one.
EventsReadResult Joined(std::vector<ReadState>& states, std::vector<LibicalInputNotes>& notes,
                        const Pieces& pieces) {
    LibicalInputNotes inputNotes;
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (i > 0) {
            MergeInto(states[0], states[i]);
        }
        inputNotes.standIns.merge(notes[i].standIns);
        inputNotes.zonesLeftOut += notes[i].zonesLeftOut;
    }
    inputNotes.zonesLeftOut -= pieces.ZonesLeftOutTwice();
    NameZonesAsInTheFile(states[0], inputNotes);
    return Told(states[0]);
}

// Reads the text in the pieces that `cuts` make, two at a time side by side, each parsed,
// expanded and freed before the next: the result is the whole text's. When events may
// override others or repeat a UID, a first reading of the pieces collects the overridden
// occurrences and the latest versions, which the second applies. The pieces draw on one
// repetition budget, the file's. Nothing, when the cuts do not leave calendars (a damaged
// file).
std::optional<EventsReadResult> ReadInPieces(std::string_view text, const TextLayout& layout,
                                             std::vector<std::size_t> cuts, int year,
                                             const std::string& zone) {
    const Pieces pieces(text, layout, std::move(cuts));
    const int count = pieces.Count();
    AcrossPieces across(pieces);
    std::atomic<bool> damaged{false};
    if (count > 1 && (layout.mayOverride || layout.mayRepeatUids)) {
        OnTwoThreads(count, [&](int i) {
            LibicalInputNotes unused;
            const ParsedText parsed =
                Parse(pieces.Text(i), unused, {.versions = !layout.mayRepeatUids});
            if (parsed.calendars.empty()) {
                damaged = true;
            } else if (!damaged) {
                across.Collect(i, parsed);
            }
        });
        across.Settle();
    }
    const UnneededParts unneeded{.versions = !layout.mayRepeatUids,
                                 .uids = !layout.mayRepeatUids && !layout.mayOverride};
    StepCount steps{0};
    RuleRuns ruleRuns;
    std::vector<ReadState> states(count);
    std::vector<LibicalInputNotes> notes(count);
    OnTwoThreads(count, [&](int i) {
        if (damaged) {
            return;
        }
        const ParsedText parsed = Parse(pieces.Text(i), notes[i], unneeded);
        if (parsed.calendars.empty()) {
            damaged = true;
            return;
        }
        if (count == 1) {
            across.Collect(i, parsed);
            across.Settle();
        }
        for (icalcomponent* calendar : parsed.calendars) {
            ShortenZoneHistories(calendar, year - kZoneYearsBefore);
        }
        ReadState& state = states[i];
        state.year = year;
        state.zone = zone;
        state.steps = &steps;
        state.ruleRuns = &ruleRuns;
        across.Expand(i, parsed, state);
    });
    if (damaged) {
        return std::nullopt;
    }
    return Joined(states, notes, pieces);
}

// The whole text as one piece, with libical's refusals told.
EventsReadResult ReadWhole(std::string_view text, const TextLayout& layout, int year,
                           const std::string& zone) {
    if (std::optional<EventsReadResult> read = ReadInPieces(text, layout, {}, year, zone)) {
        return std::move(*read);
    }
    LibicalInputNotes unused;
    return Refused(Parse(text, unused).root ? "non è un file iCalendar (nessun VCALENDAR)"
                                            : "non è un file iCalendar leggibile");
}

// The text cut at the first event line from each of `cutsFrom` on (the same line once).
EventsReadResult ReadCut(std::string_view text, const TextLayout& layout, int year,
                         const std::string& zone, const std::vector<std::size_t>& cutsFrom) {
    std::vector<std::size_t> cuts;
    for (const std::size_t from : cutsFrom) {
        const auto line =
            std::lower_bound(layout.eventLines.begin(), layout.eventLines.end(), from);
        if (line != layout.eventLines.end() && (cuts.empty() || cuts.back() < *line)) {
            cuts.push_back(*line);
        }
    }
    if (!cuts.empty()) {
        if (std::optional<EventsReadResult> read = ReadInPieces(text, layout, cuts, year, zone)) {
            return std::move(*read);
        }
        // Not calendars once cut, as a damaged file may be read: read it as it stands.
    }
    return ReadWhole(text, layout, year, zone);
}

// Every multiple of `pieceBytes` inside `text`.
std::vector<std::size_t> EveryPieceBytes(std::string_view text, std::size_t pieceBytes) {
    std::vector<std::size_t> cutsFrom;
    for (std::size_t at = pieceBytes; pieceBytes > 0 && at < text.size(); at += pieceBytes) {
        cutsFrom.push_back(at);
    }
    return cutsFrom;
}

// The size of the pieces of `text` (EventsImport.h): two at least, one for each thread.
std::size_t PieceBytes(std::string_view text, const TextLayout& layout) {
    std::size_t zones = 0; // of the calendar that describes the most
    for (const TextLayout::Calendar& calendar : layout.calendars) {
        zones = std::max(zones, calendar.zones.size());
    }
    const std::size_t forZones =
        std::clamp(zones * kPieceBytesPerZone, kPieceBytes, kMaxPieceBytes);
    return std::min(forZones, (text.size() + 1) / 2);
}

// The checks of the text before libical sees it, then `read` of the text as UTF-8.
template <typename Read> EventsReadResult Checked(std::string_view text, const Read& read) {
    try {
        std::string decoded;
        const EventsBytes bytes = AsUtf8Text(text, decoded);
        if (!bytes.problem.empty()) {
            return Refused(bytes.problem);
        }
        text = bytes.text;
        if (text.find('\0') != std::string_view::npos) {
            return Refused("non è un file iCalendar (contiene dati binari)");
        }
        std::string unblanked;
        text = WithoutBlankLines(text, unblanked);
        if (!EndsWithCalendarEnd(text)) {
            return Refused(text.find("BEGIN:VCALENDAR") == std::string_view::npos
                               ? "non è un file iCalendar (manca BEGIN:VCALENDAR)"
                               : "il file è incompleto (manca END:VCALENDAR)");
        }
        if (NestsTooDeep(text)) {
            return Refused("non è un file iCalendar leggibile (ha componenti annidati per più "
                           "di " +
                           std::to_string(kMaxComponentNesting) + " livelli)");
        }
        icalerror_set_errors_are_fatal(0);
        // Made before any thread asks for it.
        icaltimezone_get_utc_timezone();
        return read(text);
    } catch (const std::exception&) {
        return Refused("memoria insufficiente per leggerlo");
    }
}

} // namespace

EventsReadResult ParseEventsTextCutFrom(std::string_view text, int year, const std::string& zone,
                                        std::size_t cutFrom) {
    return Checked(text, [&](std::string_view utf8) {
        return ReadCut(utf8, LayoutOf(utf8), year, zone,
                       cutFrom == std::string_view::npos ? std::vector<std::size_t>{}
                                                         : std::vector<std::size_t>{cutFrom});
    });
}

EventsReadResult ParseEventsTextInPieces(std::string_view text, int year, const std::string& zone,
                                         std::size_t pieceBytes) {
    return Checked(text, [&](std::string_view utf8) {
        return ReadCut(utf8, LayoutOf(utf8), year, zone, EveryPieceBytes(utf8, pieceBytes));
    });
}

EventsReadResult ParseEventsText(std::string_view text, int year, const std::string& zone) {
    if (text.size() < kReadInPiecesFromBytes) {
        return ParseEventsTextCutFrom(text, year, zone, std::string_view::npos);
    }
    return Checked(text, [&](std::string_view utf8) {
        const TextLayout layout = LayoutOf(utf8);
        return ReadCut(utf8, layout, year, zone, EveryPieceBytes(utf8, PieceBytes(utf8, layout)));
    });
}

EventsReadResult ReadEventsFile(const std::string& path, int year, const std::string& zone) {
    try {
        const InputFile input = ReadInputFile(path, kMaxEventsFileBytes);
        if (!input) {
            return Refused(InputFailureCause(
                input, "il file è troppo grande (più di " +
                           std::to_string(kMaxEventsFileBytes / (1024 * 1024)) + " MB)"));
        }
        return ParseEventsText(input.bytes, year, zone);
    } catch (const std::exception&) {
        return Refused("il file non si può leggere");
    }
}

DayEventList LoadEventsFiles(const std::vector<std::string>& paths, int year,
                             const std::string& zone) {
    DayEventList all;
    for (const std::string& path : paths) {
        EventsReadResult read = ReadEventsFile(path, year, zone);
        if (!read.used) {
            ShowMessage("Il file degli eventi " + path + " non è stato usato: " + read.problem +
                            ". Il calendario è scritto senza i suoi eventi.",
                        MessageIcon::Error);
            continue;
        }
        if (!read.problem.empty()) {
            ShowMessage("File degli eventi " + path + ": " + read.problem + ".",
                        MessageIcon::Information);
        }
        if (all.empty()) {
            all = std::move(read.events);
        } else {
            all.insert(all.end(), std::make_move_iterator(read.events.begin()),
                       std::make_move_iterator(read.events.end()));
        }
    }
    SortDayEvents(all);
    return all;
}
