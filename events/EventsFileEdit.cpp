/*
 * Turns a calendar file's text into the draft's pieces and writes edited events back as iCalendar.
 * CutAtComponents splits the text at the components directly inside each VCALENDAR, at the
 * END:VCALENDAR lines and at the raw text between them, so the pieces joined give the text back.
 * EventsFileOpening::Open checks the bytes, makes a piece of each cut and hands each component
 * other than a zone description to Understand. Understand parses that component alone with libical
 * and yields either an EditableEvent of one of the four kinds or only a KeptEvent carrying the
 * reasons why not. Merge opens a second text the same way and inserts its VEVENTs, each with the
 * zone descriptions it names, as kept pieces. Text calls EventText for each piece that Replace
 * marked rewritten.
 */
#include "EventsFileEdit.h"

#include "CaselessText.h"
#include "DayNumbering.h"
#include "EditChecks.h"
#include "EventsImport.h"
#include "IcalDate.h"
#include "IcalInput.h"
#include "IcalOwned.h"
#include "InputFile.h"
#include "TextTrim.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <map>
#include <set>

namespace chr = std::chrono;

namespace {

// The X- property whose value "1" marks an anniversary shown with its age. ReadProperties accepts
// it once, and EventText writes it.
constexpr char kAgeProperty[] = "X-ALMARION-ETA";

std::string Upper(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(), AsciiUpper);
    return upper;
}

// A floating local time: no zone, as the calendar's own zone reads it.
icaltimetype TimeValue(chr::year_month_day day, chr::minutes time) {
    // Example: 570 minutes give hour 9, minute 30; the seconds stay at the null time's.
    icaltimetype t = icaltime_null_time();
    t.year = static_cast<int>(day.year());
    t.month = static_cast<int>(static_cast<unsigned>(day.month()));
    t.day = static_cast<int>(static_cast<unsigned>(day.day()));
    t.hour = static_cast<int>(time.count() / 60);
    t.minute = static_cast<int>(time.count() % 60);
    return t;
}

chr::year_month_day DayOf(const icaltimetype& t) {
    return chr::year{t.year} / chr::month{static_cast<unsigned>(t.month)} /
           chr::day{static_cast<unsigned>(t.day)};
}

chr::minutes TimeOf(const icaltimetype& t) {
    return chr::minutes{t.hour * 60 + t.minute};
}

// A null time gives "", which KeptEvent::when reads as unknown. Otherwise the day comes first, as
// 01/03/2027 or 01/03/2027 09:05.
std::string WhenText(const icaltimetype& t) {
    if (icaltime_is_null_time(t)) {
        return {};
    }
    char text[32];
    if (t.is_date) {
        std::snprintf(text, sizeof text, "%02d/%02d/%04d", t.day, t.month, t.year);
    } else {
        std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d", t.day, t.month, t.year, t.hour,
                      t.minute);
    }
    return text;
}

// ---- Cutting the text at its components ------------------------------------------------

struct Cut {
    // Byte offsets [from, to) into the text. The cuts follow each other without gaps, so joining
    // them gives the text back.
    std::size_t from = 0;
    std::size_t to = 0;
    enum { Raw, Component, CalendarEnd } kind = Raw;
    std::string name;          // the component's, in capitals
    bool unterminated = false; // a component without its END line
};

// The text's pieces in order: the calendars' components (zones included), their
// END:VCALENDAR lines, and the text between them. A component left open at a calendar's end
// or the text's end ends there.
std::vector<Cut> CutAtComponents(std::string_view text) {
    std::vector<Cut> cuts;
    std::vector<std::string> open; // names of the components open, outermost first
    // The start of the text that no cut holds yet.
    std::size_t pieceFrom = 0;
    // Emits [pieceFrom, at) as a cut unless it is empty, and moves pieceFrom to at either way.
    const auto close = [&](std::size_t at, decltype(Cut::kind) kind, std::string name) {
        if (at > pieceFrom) {
            cuts.push_back({pieceFrom, at, kind, std::move(name)});
        }
        pieceFrom = at;
    };
    const auto inCalendar = [&] { return !open.empty() && open.front() == "VCALENDAR"; };
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t next = text.find('\n', at);
        next = next == std::string_view::npos ? text.size() : next + 1;
        std::string_view line = text.substr(at, next - at);
        // A line starting with a blank continues a folded line, so its text can neither open nor
        // close anything.
        const bool continued = line.front() == ' ' || line.front() == '\t';
        // Trailing CR, LF and blanks are dropped so that "END:VEVENT \r\n" still matches.
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ' ||
                                 line.back() == '\t')) {
            line.remove_suffix(1);
        }
        if (!continued && StartsNoCase(line, "BEGIN:")) {
            std::string name = Upper(TrimBlanks(line.substr(6)));
            // Only a component directly inside the calendar gets a cut; alarms and a zone's parts
            // stay within their parent's cut. The text before the BEGIN line becomes a raw cut,
            // and the component becomes a placeholder at [at, at).
            if (open.size() == 1 && inCalendar()) {
                close(at, Cut::Raw, {});
                cuts.push_back({at, at, Cut::Component, name}); // completed at its END
            }
            open.push_back(std::move(name));
        } else if (!continued && StartsNoCase(line, "END:")) {
            const std::string name = Upper(TrimBlanks(line.substr(4)));
            // Finds the innermost open component of that name; an END line naming no open
            // component is left as text. Example: with VCALENDAR, VEVENT and VALARM open,
            // END:VEVENT gives depth 1, and resizing to 1 closes VALARM too.
            const auto match = std::find(open.rbegin(), open.rend(), name);
            if (match != open.rend()) {
                const auto depth = static_cast<std::size_t>(open.rend() - match) - 1;
                const bool calendar = depth == 0 && inCalendar();
                const bool componentOpen = inCalendar() && open.size() >= 2;
                // The END line closes either the calendar's component (depth 1) or the calendar
                // itself with a component still open (depth 0). The placeholder is popped and
                // reissued from its start. It ends after this line in the first case, and before
                // the END:VCALENDAR line, marked unterminated, in the second.
                if (componentOpen && depth <= 1) {
                    Cut component = cuts.back();
                    cuts.pop_back();
                    pieceFrom = component.from;
                    close(calendar ? at : next, Cut::Component, component.name);
                    cuts.back().unterminated = calendar;
                }
                // First the text between the last cut and the END:VCALENDAR line, then that line
                // as a cut of its own.
                if (calendar) {
                    close(at, Cut::Raw, {});
                    close(next, Cut::CalendarEnd, {});
                }
                open.resize(depth);
            }
        }
        at = next;
    }
    // A component still open when the text ends runs to the end and is marked unterminated.
    if (inCalendar() && open.size() >= 2) {
        Cut component = cuts.back();
        cuts.pop_back();
        pieceFrom = component.from;
        close(text.size(), Cut::Component, component.name);
        cuts.back().unterminated = true;
    }
    close(text.size(), Cut::Raw, {});
    return cuts;
}

// ---- What a component is ------------------------------------------------------------------

struct Understanding {
    // Set only when no reason at all keeps the component from being edited.
    std::optional<EditableEvent> event;
    KeptEvent kept;
    std::vector<std::string> zones; // the zones its times name
};

// A VEVENT that libical parses as another kind falls through to the last reason.
const char* ComponentWhy(const std::string& name) {
    if (name == "VTODO") {
        return "attività";
    }
    if (name == "VJOURNAL") {
        return "nota di diario";
    }
    if (name == "VFREEBUSY") {
        return "disponibilità";
    }
    return "componente sconosciuto";
}

// True with no parameters or only VALUE ones, such as VALUE=DATE on an all-day start.
bool HasOnlyValueParameter(icalproperty* p) {
    for (icalparameter* q = icalproperty_get_first_parameter(p, ICAL_ANY_PARAMETER); q;
         q = icalproperty_get_next_parameter(p, ICAL_ANY_PARAMETER)) {
        if (icalparameter_isa(q) != ICAL_VALUE_PARAMETER) {
            return false;
        }
    }
    return true;
}

bool NoParameters(icalproperty* p) {
    return icalproperty_get_first_parameter(p, ICAL_ANY_PARAMETER) == nullptr;
}

// libical ends each filled BY list with ICAL_RECURRENCE_ARRAY_MAX, so a list starting with it is
// empty. BYDAY and UNTIL are left to the callers.
bool PlainRule(const icalrecurrencetype& r) {
    const auto empty = [](const short* list) { return list[0] == ICAL_RECURRENCE_ARRAY_MAX; };
    return r.interval == 1 && r.count == 0 && empty(r.by_second) && empty(r.by_minute) &&
           empty(r.by_hour) && empty(r.by_month_day) && empty(r.by_year_day) &&
           empty(r.by_week_no) && empty(r.by_month) && empty(r.by_set_pos);
}

// The weekday rule of a weekly event: none, or the start's weekday alone.
bool OwnWeekday(const icalrecurrencetype& r, const icaltimetype& start) {
    // Position 0 means a plain weekday rather than one like 1MO, and the rule must name exactly
    // one. Example: a start on a Monday passes with BYDAY=MO but not with BYDAY=MO,TH.
    if (r.by_day[0] == ICAL_RECURRENCE_ARRAY_MAX) {
        return true;
    }
    return r.by_day[1] == ICAL_RECURRENCE_ARRAY_MAX &&
           icalrecurrencetype_day_position(r.by_day[0]) == 0 &&
           static_cast<int>(icalrecurrencetype_day_day_of_week(r.by_day[0])) ==
               icaltime_day_of_week(start);
}

// Keeps each reason once, in the order first met.
void AddWhy(std::vector<std::string>& whys, std::string why) {
    if (std::find(whys.begin(), whys.end(), why) == whys.end()) {
        whys.push_back(std::move(why));
    }
}

// Collects every TZID parameter of every property, inner components' included. Repeats stay in;
// Merge removes them through a set.
void CollectZones(icalcomponent* c, std::vector<std::string>& zones) {
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_ANY_PROPERTY)) {
        for (icalparameter* q = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER); q;
             q = icalproperty_get_next_parameter(p, ICAL_TZID_PARAMETER)) {
            if (const char* zone = icalparameter_get_tzid(q)) {
                zones.emplace_back(zone);
            }
        }
    }
    for (icalcomponent* inner = icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT); inner;
         inner = icalcomponent_get_next_component(c, ICAL_ANY_COMPONENT)) {
        CollectZones(inner, zones);
    }
}

// The properties of an event this editor writes, each at most once, nothing else; the
// reasons why not in `whys`.
struct EventProperties {
    // These point into the parsed component and are valid only while it lives. For a repeated
    // property, the last one met is kept.
    icalproperty* start = nullptr;
    icalproperty* end = nullptr;
    icalproperty* rule = nullptr;
    bool showAge = false;
};

EventProperties ReadProperties(icalcomponent* c, std::vector<std::string>& whys) {
    EventProperties found;
    std::set<icalproperty_kind> seen;
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_ANY_PROPERTY)) {
        const icalproperty_kind kind = icalproperty_isa(p);
        // Marks a property kind met before. X- properties differ by name, so they are left to
        // their own case.
        const bool again = kind != ICAL_X_PROPERTY && !seen.insert(kind).second;
        switch (kind) {
        case ICAL_UID_PROPERTY:
        case ICAL_SUMMARY_PROPERTY:
        case ICAL_DTSTAMP_PROPERTY:
            if (!NoParameters(p) || again) {
                AddWhy(whys, "proprietà con parametri");
            }
            break;
        case ICAL_DTSTART_PROPERTY:
        case ICAL_DTEND_PROPERTY:
            // A TZID is a reason of its own. The property is stored even when a reason is given,
            // so ShapeOf can still add its own reasons.
            if (icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER)) {
                AddWhy(whys, "fuso orario");
            } else if (!HasOnlyValueParameter(p) || again) {
                AddWhy(whys, "proprietà con parametri");
            }
            (kind == ICAL_DTSTART_PROPERTY ? found.start : found.end) = p;
            break;
        case ICAL_RRULE_PROPERTY:
            if (again) {
                AddWhy(whys, "regola di ripetizione");
            }
            found.rule = p;
            break;
        case ICAL_RDATE_PROPERTY:
        case ICAL_EXDATE_PROPERTY:
            AddWhy(whys, "date aggiunte o escluse");
            break;
        case ICAL_RECURRENCEID_PROPERTY:
            AddWhy(whys, "modifica di una ripetizione");
            break;
        case ICAL_XLICERROR_PROPERTY:
            AddWhy(whys, "contenuto illeggibile");
            break;
        case ICAL_X_PROPERTY: {
            const char* name = icalproperty_get_x_name(p);
            const char* value = icalproperty_get_x(p);
            // Only one age marker with the value "1" passes. A second marker, any other value, or
            // any other X- property becomes a reason.
            if (name && EqualsNoCase(name, kAgeProperty) && value &&
                std::string_view(value) == "1" && !found.showAge) {
                found.showAge = true;
            } else {
                AddWhy(whys, std::string("proprietà ") + (name ? name : "X-"));
            }
            break;
        }
        // Any other property, such as DESCRIPTION or LOCATION, is not written by EventText, so it
        // keeps the event from being edited.
        default: {
            const char* name = icalproperty_get_property_name(p);
            AddWhy(whys, std::string("proprietà ") + (name ? name : "sconosciuta"));
        }
        }
    }
    return found;
}

// The event's shape from its start, end and rule, when it is one of the four kinds.
std::optional<EditableEvent> ShapeOf(const EventProperties& found, std::vector<std::string>& whys) {
    const icaltimetype start = icalproperty_get_dtstart(found.start);
    if (icaltime_is_null_time(start) || !icaltime_is_valid_time(start)) {
        AddWhy(whys, "inizio illeggibile");
        return std::nullopt;
    }
    // A UTC start, or one outside the usable years, adds a reason but does not stop the checks, so
    // every reason is collected.
    if (icaltime_is_utc(start)) {
        AddWhy(whys, "fuso orario");
    }
    if (!IsUsableDay(DayOf(start))) {
        AddWhy(whys, "data fuori dagli anni del calendario");
    }
    EditableEvent event;
    event.day = DayOf(start);
    if (!start.is_date) {
        event.start = TimeOf(start);
    }
    std::optional<icaltimetype> end;
    if (found.end) {
        end = icalproperty_get_dtend(found.end);
        // The end must have the start's type (date or date-time), be floating, and not come before
        // the start.
        if (icaltime_is_null_time(*end) || end->is_date != start.is_date || icaltime_is_utc(*end) ||
            icaltime_compare(*end, start) < 0) {
            AddWhy(whys, "fine non valida");
            return std::nullopt;
        }
    }
    // Whole days from the start's day to the end's day; with no end the value is 1, as for a
    // one-day all-day event.
    const long spanDays =
        end ? static_cast<long>((chr::sys_days{DayOf(*end)} - chr::sys_days{DayOf(start)}).count())
            : 1;
    // An all-day event ends the day after its last; a timed one ends on its day.
    const bool oneDay = start.is_date ? spanDays == 1 : spanDays == 0 || !end;
    // Example: an all-day event from 20270301 to 20270302 spans 1 and is one day; a timed 09:00 to
    // 10:00 on the same day spans 0. A timed event with no end also counts as one day. Only a
    // timed one-day event keeps its end time.
    if (end && !start.is_date && oneDay) {
        event.end = TimeOf(*end);
    }

    if (!found.rule) {
        // An all-day span of more than one day is an absence ending the day before DTEND: 20270301
        // to 20270304 gives 1 to 3 March.
        if (start.is_date && spanDays > 1) {
            event.kind = EventKind::Absence;
            event.lastDay = chr::year_month_day{chr::sys_days{DayOf(*end)} - chr::days{1}};
            return event;
        }
        if (!oneDay) {
            AddWhy(whys, "orario su più giorni");
            return std::nullopt;
        }
        event.kind = EventKind::Appointment;
        return event;
    }
    const icalrecurrencetype rule = icalproperty_get_rrule(found.rule);
    // A yearly rule with interval 1 and no BY list, COUNT or UNTIL, on a one-day all-day event. A
    // timed yearly event is refused.
    if (rule.freq == ICAL_YEARLY_RECURRENCE && PlainRule(rule) &&
        rule.by_day[0] == ICAL_RECURRENCE_ARRAY_MAX && icaltime_is_null_time(rule.until) &&
        start.is_date && oneDay) {
        event.kind = EventKind::Anniversary;
        event.showAge = found.showAge;
        return event;
    }
    // A weekly rule may end with an UNTIL of the start's value type that is floating and not
    // before the start. The UNTIL's day becomes lastDay.
    if (rule.freq == ICAL_WEEKLY_RECURRENCE && PlainRule(rule) && OwnWeekday(rule, start) &&
        oneDay &&
        (icaltime_is_null_time(rule.until) ||
         (rule.until.is_date == start.is_date && !icaltime_is_utc(rule.until) &&
          icaltime_compare(rule.until, start) >= 0))) {
        event.kind = EventKind::Weekly;
        if (!icaltime_is_null_time(rule.until)) {
            event.lastDay = DayOf(rule.until);
        }
        return event;
    }
    AddWhy(whys, "regola di ripetizione");
    return std::nullopt;
}

Understanding Understand(std::string_view text, const std::string& name) {
    Understanding result;
    result.kept.component = name;
    LibicalInputNotes notes;
    std::string unblanked; // the text itself stays as it is in the file
    IcalComponentPtr c{
        icalparser_parse_string(ForLibical(WithoutBlankLines(text, unblanked), notes).c_str())};
    // A failed parse, or an XROOT in place of a single component, makes the whole component
    // unreadable.
    if (!c || icalcomponent_isa(c.get()) == ICAL_XROOT_COMPONENT) {
        result.kept.why = "contenuto illeggibile";
        return result;
    }
    // The summary and start are filled in even for a kept component, so the list can show them.
    if (const char* summary = icalcomponent_get_summary(c.get())) {
        result.kept.summary = summary;
    }
    result.kept.when = WhenText(icalcomponent_get_dtstart(c.get()));
    CollectZones(c.get(), result.zones);
    std::vector<std::string> whys;
    // Both the cut's name and libical's kind must say VEVENT.
    if (name != "VEVENT" || icalcomponent_isa(c.get()) != ICAL_VEVENT_COMPONENT) {
        whys.emplace_back(ComponentWhy(name));
    } else {
        // Any inner component is a reason, since EventText writes none: an alarm gives
        // "promemoria", anything else "componenti interni".
        for (icalcomponent* inner = icalcomponent_get_first_component(c.get(), ICAL_ANY_COMPONENT);
             inner; inner = icalcomponent_get_next_component(c.get(), ICAL_ANY_COMPONENT)) {
            AddWhy(whys, icalcomponent_isa(inner) == ICAL_VALARM_COMPONENT ? "promemoria"
                                                                           : "componenti interni");
        }
        const EventProperties found = ReadProperties(c.get(), whys);
        // Applies the same summary rules as EventProblem, so an understood event can be written
        // back.
        if (result.kept.summary.empty() || TrimBlanks(result.kept.summary).empty()) {
            AddWhy(whys, "senza descrizione");
        } else if (Utf8Characters(result.kept.summary) > kMaxEventSummaryCharacters) {
            AddWhy(whys, "descrizione troppo lunga");
        }
        std::optional<EditableEvent> event;
        if (!found.start) {
            AddWhy(whys, "senza data");
        } else {
            event = ShapeOf(found, whys);
        }
        if (found.showAge && event && event->kind != EventKind::Anniversary) {
            AddWhy(whys, std::string("proprietà ") + kAgeProperty);
        }
        if (whys.empty() && event) {
            event->summary = result.kept.summary;
            if (const char* uid = icalcomponent_get_uid(c.get())) {
                event->uid = uid;
            }
            result.event = std::move(event);
        }
    }
    for (const std::string& why : whys) {
        // Reasons are joined with ", ", as in "fuso orario, promemoria".
        result.kept.why += (result.kept.why.empty() ? "" : ", ") + why;
    }
    return result;
}

// Why `text` is not a calendar this editor reads, as the events reader says it; "" when it is.
std::string TextProblem(std::string_view text) {
    // Checked in this order: a NUL byte; a missing calendar end, told apart by whether
    // BEGIN:VCALENDAR appears at all; then nesting past kMaxComponentNesting.
    if (text.find('\0') != std::string_view::npos) {
        return "non è un file iCalendar (contiene dati binari)";
    }
    if (!EndsWithCalendarEnd(text)) {
        return text.find("BEGIN:VCALENDAR") == std::string_view::npos
                   ? "non è un file iCalendar (manca BEGIN:VCALENDAR)"
                   : "il file è incompleto (manca END:VCALENDAR)";
    }
    if (NestsTooDeep(text)) {
        return "non è un file iCalendar leggibile (ha componenti annidati per più di " +
               std::to_string(kMaxComponentNesting) + " livelli)";
    }
    return {};
}

} // namespace

// Builds a draft from a text already checked.
struct EventsFileOpening {
    static OpenedEventsFile Open(std::string_view bytes) {
        OpenedEventsFile opened;
        try {
            // Blank text returns the default value: usable, with the constructor's empty calendar.
            if (TrimBlanks(bytes).empty()) {
                return opened;
            }
            std::string decoded;
            const EventsBytes utf8 = AsUtf8Text(bytes, decoded);
            // A problem with the bytes' encoding comes first; only readable UTF-8 text gets
            // TextProblem's checks.
            std::string problem = utf8.problem.empty() ? TextProblem(utf8.text) : utf8.problem;
            if (!problem.empty()) {
                return Refused(std::move(problem));
            }
            // libical errors then do not abort the program. They show up in the parsed components
            // as XLICERROR properties, which ReadProperties turns into a reason.
            icalerror_set_errors_are_fatal(0);
            EventsFileDraft& draft = opened.draft;
            // The constructor's empty calendar is removed, and the file's own pieces replace it.
            draft.pieces_.clear();
            // A byte-order mark that the text's view left out stays in front.
            if (utf8.text.data() != bytes.data() && decoded.empty()) {
                draft.pieces_.push_back(EventsFileDraft::TextPiece(
                    std::string(bytes.substr(0, bytes.size() - utf8.text.size()))));
            }
            std::size_t components = 0; // zone descriptions too: each is parsed on its own
            for (const Cut& cut : CutAtComponents(utf8.text)) {
                EventsFileDraft::Piece piece;
                piece.text = std::string(utf8.text.substr(cut.from, cut.to - cut.from));
                piece.calendarEnd = cut.kind == Cut::CalendarEnd;
                piece.unterminated = cut.unterminated;
                if (cut.kind == Cut::Component) {
                    // Zone descriptions stay unlisted and are not parsed here. Their
                    // kept.component remains VTIMEZONE, which Merge looks for.
                    piece.listed = cut.name != "VTIMEZONE";
                    // Every component counts, zone descriptions too; past the limit the whole file
                    // is refused.
                    if (++components > kMaxEditedFileEvents) {
                        return Refused("il file descrive più di " +
                                       std::to_string(kMaxEditedFileEvents) + " eventi");
                    }
                    piece.kept.component = cut.name;
                    if (piece.listed) {
                        Understanding understood = Understand(piece.text, cut.name);
                        piece.event = std::move(understood.event);
                        piece.kept = std::move(understood.kept);
                        piece.zones = std::move(understood.zones);
                    }
                }
                draft.pieces_.push_back(std::move(piece));
            }
            draft.Reindex();
        } catch (const std::exception&) {
            // Any std::exception while opening, such as a failed allocation, refuses the file.
            return Refused("memoria insufficiente per leggerlo");
        }
        return opened;
    }

    // The draft stays the default empty calendar; usable false tells callers not to write it over
    // the file.
    static OpenedEventsFile Refused(std::string problem) {
        OpenedEventsFile refused;
        refused.problem = std::move(problem);
        refused.usable = false;
        return refused;
    }

    // The TZID a zone description gives itself.
    static std::vector<std::string> ZoneNames(std::string_view text) {
        // Reads only the first TZID property, and returns nothing when the text does not parse.
        LibicalInputNotes notes;
        IcalComponentPtr c{icalparser_parse_string(ForLibical(text, notes).c_str())};
        std::vector<std::string> names;
        if (c) {
            if (icalproperty* p = icalcomponent_get_first_property(c.get(), ICAL_TZID_PROPERTY)) {
                if (const char* name = icalproperty_get_tzid(p)) {
                    names.emplace_back(name);
                }
            }
        }
        return names;
    }
};

std::string EventsFileDraft::Merge(std::string_view text) {
    // Checked here because Open would accept blank text as an empty calendar.
    if (TrimBlanks(text).empty()) {
        return "il file è vuoto";
    }
    OpenedEventsFile other = EventsFileOpening::Open(text);
    if (!other.usable) {
        return other.problem;
    }
    std::vector<Piece> merged;
    // These pointers stay valid: the second loop moves only listed VEVENT pieces, never these
    // unlisted zone pieces, and nothing resizes the vector.
    std::map<std::string, const std::string*> zones; // by TZID, the first description
    for (const Piece& piece : other.draft.pieces_) {
        if (!piece.listed && piece.kept.component == "VTIMEZONE") {
            for (const std::string& name : EventsFileOpening::ZoneNames(piece.text)) {
                zones.emplace(name, &piece.text);
            }
        }
    }
    for (Piece& piece : other.draft.pieces_) {
        // Only VEVENTs come over. Other components, and zone descriptions no event names, are
        // dropped.
        if (!piece.listed || piece.kept.component != "VEVENT") {
            continue;
        }
        std::string block;
        // Going through a set adds each named zone once, in name order. A zone the text names but
        // does not describe adds nothing.
        for (const std::string& name :
             std::set<std::string>(piece.zones.begin(), piece.zones.end())) {
            if (const auto zone = zones.find(name); zone != zones.end()) {
                block += *zone->second;
            }
        }
        // A final line break keeps whatever follows from running onto the event's last line.
        if (!piece.text.empty() && piece.text.back() != '\n') {
            piece.text += "\r\n";
        }
        // The zones and the event form one piece, so Remove takes them out together.
        piece.text = block + piece.text;
        piece.event.reset(); // kept whole, as the other file has it
        merged.push_back(std::move(piece));
    }
    if (merged.empty()) {
        return "il file non contiene eventi";
    }
    // Counted against the listed events before anything is inserted, so a refused merge changes
    // nothing.
    if (listed_.size() + merged.size() > kMaxEditedFileEvents) {
        return "gli eventi sarebbero più di " + std::to_string(kMaxEditedFileEvents);
    }
    pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(InsertionPoint()),
                   std::make_move_iterator(merged.begin()), std::make_move_iterator(merged.end()));
    Reindex();
    return {};
}

std::string EventsFileDraft::Text(const std::string& stamp) const {
    std::string text;
    for (const Piece& piece : pieces_) {
        // Rewritten pieces are written through EventText, each with the same stamp; all other
        // pieces are written exactly as read.
        text += piece.rewritten && piece.event ? EventText(*piece.event, stamp) : piece.text;
    }
    return text;
}

std::string EventText(const EditableEvent& event, const std::string& stamp) {
    IcalComponentPtr c{icalcomponent_new_vevent()};
    icalcomponent_add_property(c.get(), icalproperty_new_uid(event.uid.c_str()));
    // A stamp libical cannot read gives the current UTC time instead.
    icaltimetype now = icaltime_from_string(stamp.c_str());
    if (icaltime_is_null_time(now)) {
        now = icaltime_current_time_with_zone(icaltimezone_get_utc_timezone());
    }
    icalcomponent_add_property(c.get(), icalproperty_new_dtstamp(now));
    // A start time on an anniversary or an absence is ignored, and those events are written as
    // all-day.
    const bool timed =
        event.start && (event.kind == EventKind::Appointment || event.kind == EventKind::Weekly);
    icalcomponent_add_property(c.get(),
                               icalproperty_new_dtstart(timed ? TimeValue(event.day, *event.start)
                                                              : DateValue(event.day)));
    if (event.kind == EventKind::Absence && event.lastDay) {
        // DTEND is exclusive, the day after lastDay, undoing ShapeOf's step back by one day: a
        // lastDay of 3 March gives 4 March.
        const chr::year_month_day after{chr::sys_days{*event.lastDay} + chr::days{1}};
        icalcomponent_add_property(c.get(), icalproperty_new_dtend(DateValue(after)));
    } else if (timed && event.end) {
        icalcomponent_add_property(c.get(),
                                   icalproperty_new_dtend(TimeValue(event.day, *event.end)));
    }
    if (event.kind == EventKind::Anniversary || event.kind == EventKind::Weekly) {
        icalrecurrencetype rule;
        // Cleared first so that interval, COUNT, UNTIL and the BY lists read as unset, which is
        // the plain rule ShapeOf accepts.
        icalrecurrencetype_clear(&rule);
        rule.freq =
            event.kind == EventKind::Anniversary ? ICAL_YEARLY_RECURRENCE : ICAL_WEEKLY_RECURRENCE;
        if (event.kind == EventKind::Weekly && event.lastDay) {
            // A timed rule ends with the last day's end, in the start's own (floating) terms.
            rule.until = timed ? TimeValue(*event.lastDay, chr::hours{23} + chr::minutes{59})
                               : DateValue(*event.lastDay);
            if (timed) {
                // TimeValue sets no seconds, so setting them here makes UNTIL 23:59:59.
                rule.until.second = 59;
            }
        }
        icalcomponent_add_property(c.get(), icalproperty_new_rrule(rule));
    }
    icalcomponent_add_property(c.get(), icalproperty_new_summary(event.summary.c_str()));
    if (event.kind == EventKind::Anniversary && event.showAge) {
        icalproperty* age = icalproperty_new_x("1");
        icalproperty_set_x_name(age, kAgeProperty);
        icalcomponent_add_property(c.get(), age);
    }
    // libical's _r call returns a string the caller owns, held here in IcalStringPtr; a null
    // result gives an empty string.
    const IcalStringPtr text{icalcomponent_as_ical_string_r(c.get())};
    return text ? std::string(text.get()) : std::string();
}

OpenedEventsFile OpenEventsText(std::string_view text) {
    return EventsFileOpening::Open(text);
}

OpenedEventsFile OpenEventsFile(const std::string& path) {
    try {
        const InputFile input = ReadInputFile(path, kMaxEventsFileBytes);
        // A missing file (ENOENT) is not a failure: the default value is a usable empty calendar.
        if (input.failure == InputFailure::System && input.error == ENOENT) {
            return {}; // no file yet: an empty calendar
        }
        if (!input) {
            return EventsFileOpening::Refused(InputFailureCause(input, EventsFileTooLargeCause()));
        }
        return OpenEventsText(input.bytes);
    } catch (const std::exception&) {
        return EventsFileOpening::Refused("il file non si può leggere");
    }
}
