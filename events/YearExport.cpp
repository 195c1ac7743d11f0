#include "YearExport.h"

#include "AlmarionVersion.h"
#include "CalendarTexts.h"
#include "DayNumbering.h"
#include "EventsImport.h"
#include "FailureText.h"
#include "Holidays.h"
#include "IcalDate.h"
#include "IcalInput.h"
#include "IcalOwned.h"
#include "InputFile.h"
#include "JulianDay.h"
#include "Luna.h"
#include "MessageHook.h"
#include "Saints.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <set>
#include <string_view>

namespace chr = std::chrono;

namespace {

constexpr const char* kProductId = "-//Almarion//Almarion " ALMARION_VERSION "//IT";

// Julian day of 1970-01-01 00:00 UT.
constexpr double kUnixEpochJd = 2440587.5;

icaltimetype UtcValue(chr::sys_seconds instant) {
    return icaltime_from_timet_with_zone(static_cast<time_t>(instant.time_since_epoch().count()), 0,
                                         icaltimezone_get_utc_timezone());
}

std::string DateKey(chr::year_month_day day) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02u%02u", static_cast<int>(day.year()),
                  static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
    return text;
}

// One event of the export. `kind` names it in the UID, which stays the same from one export
// to the next so that a calendar program updates instead of duplicating.
class ExportCalendar {
public:
    ExportCalendar(std::int16_t year, chr::sys_seconds stamp)
        : calendar_(icalcomponent_new_vcalendar()), stamp_(stamp) {
        icalcomponent_add_property(calendar_.get(), icalproperty_new_version("2.0"));
        icalcomponent_add_property(calendar_.get(), icalproperty_new_prodid(kProductId));
        icalcomponent_add_property(calendar_.get(), icalproperty_new_calscale("GREGORIAN"));
        // The name a calendar program gives the imported calendar.
        icalproperty* name = icalproperty_new_x(("Almarion " + std::to_string(year)).c_str());
        icalproperty_set_x_name(name, "X-WR-CALNAME");
        icalcomponent_add_property(calendar_.get(), name);
    }

    // `component` (a VEVENT or a VTIMEZONE of another calendar), taken over as it is.
    void Adopt(icalcomponent* component) {
        icalcomponent_add_component(calendar_.get(), component);
    }

    void AddDay(chr::year_month_day day, const char* kind, const std::string& summary,
                const char* category) {
        icalcomponent* event = NewEvent(day, kind, summary, category);
        icalcomponent_add_property(event, icalproperty_new_dtstart(DateValue(day)));
        const chr::year_month_day next{chr::sys_days{day} + chr::days{1}};
        icalcomponent_add_property(event, icalproperty_new_dtend(DateValue(next)));
    }

    void AddInstant(chr::year_month_day day, chr::sys_seconds at, const char* kind,
                    const std::string& summary, const char* category) {
        icalcomponent* event = NewEvent(day, kind, summary, category);
        // No DTEND: an instant (an end must lie after the start).
        icalcomponent_add_property(event, icalproperty_new_dtstart(UtcValue(at)));
    }

    std::string Text() const {
        IcalStringPtr text{icalcomponent_as_ical_string_r(calendar_.get())};
        return text ? std::string(text.get()) : std::string{};
    }

private:
    icalcomponent* NewEvent(chr::year_month_day day, const char* kind, const std::string& summary,
                            const char* category) {
        icalcomponent* event = icalcomponent_new_vevent();
        const std::string uid = DateKey(day) + "-" + kind + "@almarion";
        icalcomponent_add_property(event, icalproperty_new_uid(uid.c_str()));
        icalcomponent_add_property(event, icalproperty_new_dtstamp(UtcValue(stamp_)));
        icalcomponent_add_property(event, icalproperty_new_summary(summary.c_str()));
        icalcomponent_add_property(event, icalproperty_new_categories(category));
        icalcomponent_add_property(event, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
        icalcomponent_add_component(calendar_.get(), event);
        return event;
    }

    IcalComponentPtr calendar_;
    chr::sys_seconds stamp_;
};

const char* PhaseName(double code) {
    switch (static_cast<int>(code)) {
    case 35:
        return "Luna piena";
    case 37:
        return "Ultimo quarto";
    case 39:
        return "Luna nuova";
    case 41:
        return "Primo quarto";
    default:
        return nullptr;
    }
}

// The principal phases whose Greenwich date lies in the year, as the pages show them, at the
// instant the calculation gives.
void AddMoonPhases(ExportCalendar& calendar, std::int16_t year) {
    for (unsigned month = 1; month <= 12; ++month) {
        const std::optional<std::int16_t> start =
            StartLunation(year, static_cast<std::int16_t>(month));
        if (!start) {
            continue;
        }
        chr::year_month_day lastDate{};
        const auto end = static_cast<std::int16_t>(*start + 3);
        for (double k = *start; k != end; k += 0.25) {
            const double jd = CalculatePhase(k).Jd;
            const chr::year_month_day date = ConvertJulianDay(jd).Date();
            const char* name = PhaseName(PhaseGlyphCode(k));
            if (name == nullptr || date == lastDate || date.year() != chr::year{year} ||
                static_cast<unsigned>(date.month()) != month) {
                continue;
            }
            lastDate = date;
            const auto seconds = std::llround((jd - kUnixEpochJd) * 86400.0);
            calendar.AddInstant(date, chr::sys_seconds{chr::seconds{seconds}}, "luna", name,
                                "Luna");
        }
    }
}

// True when the day's label names a public holiday, not only a saint's or memorial day: a
// Sunday is red whatever its label, so a Sunday's label is judged on the same date of the
// next year, which is no Sunday (and no Easter, left out there).
bool IsPublicHoliday(chr::year_month_day date, const DayMark& mark,
                     chr::year_month_day easterSunday, chr::year_month_day easterMonday) {
    if (!mark.IsRedDay) {
        return false;
    }
    if (chr::weekday{chr::sys_days{date}} != chr::Sunday || date == easterSunday ||
        date == easterMonday) {
        return true;
    }
    const chr::year_month_day nextYear{date.year() + chr::years{1}, date.month(), date.day()};
    return nextYear.ok() && ClassifyDay(nextYear, {}, {}).IsRedDay;
}

// The text that stands for the event at `index` in the SUMMARY the reader is given, to learn
// which events it places in the year.
constexpr std::string_view kMarker = "almarion-copia-";

std::string MarkerOf(std::size_t index) {
    return std::string(kMarker) + std::to_string(index);
}

// The event indexes named by the markers in `events`.
std::set<std::size_t> MarkedIndexes(const DayEventList& events) {
    std::set<std::size_t> indexes;
    for (const DayEvent& e : events) {
        const std::size_t at = e.text.find(kMarker);
        if (at == std::string::npos) {
            continue;
        }
        const char* first = e.text.data() + at + kMarker.size();
        std::size_t index = 0;
        if (std::from_chars(first, e.text.data() + e.text.size(), index).ec == std::errc()) {
            indexes.insert(index);
        }
    }
    return indexes;
}

// The VEVENTs directly inside the calendars of `root`, in the order of the file.
std::vector<icalcomponent*> EventsOf(icalcomponent* root) {
    std::vector<icalcomponent*> calendars;
    if (icalcomponent_isa(root) == ICAL_VCALENDAR_COMPONENT) {
        calendars.push_back(root);
    } else {
        for (icalcomponent* c = icalcomponent_get_first_component(root, ICAL_VCALENDAR_COMPONENT);
             c; c = icalcomponent_get_next_component(root, ICAL_VCALENDAR_COMPONENT)) {
            calendars.push_back(c);
        }
    }
    std::vector<icalcomponent*> events;
    for (icalcomponent* calendar : calendars) {
        for (icalcomponent* e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
             e; e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
            events.push_back(e);
        }
    }
    return events;
}

// Which of `events` the reader places in `year`: each is given a SUMMARY naming it for one
// reading of the whole tree, then its own again.
std::set<std::size_t> EventsInYear(icalcomponent* root, const std::vector<icalcomponent*>& events,
                                   int year, const std::string& zone) {
    std::vector<std::optional<std::string>> summaries(events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (icalproperty* p = icalcomponent_get_first_property(events[i], ICAL_SUMMARY_PROPERTY)) {
            summaries[i] = icalproperty_get_summary(p);
            icalproperty_set_summary(p, MarkerOf(i).c_str());
        } else {
            icalcomponent_add_property(events[i], icalproperty_new_summary(MarkerOf(i).c_str()));
        }
    }
    IcalStringPtr text{icalcomponent_as_ical_string_r(root)};
    std::set<std::size_t> inYear;
    if (text) {
        inYear = MarkedIndexes(ParseEventsText(text.get(), year, zone).events);
    }
    for (std::size_t i = 0; i < events.size(); ++i) {
        icalproperty* p = icalcomponent_get_first_property(events[i], ICAL_SUMMARY_PROPERTY);
        if (summaries[i]) {
            icalproperty_set_summary(p, summaries[i]->c_str());
        } else {
            icalcomponent_remove_property(events[i], p);
            icalproperty_free(p);
        }
    }
    return inYear;
}

// The zone names that the properties of `event` give in their TZID parameters.
std::set<std::string> ZonesNamedBy(icalcomponent* event) {
    std::set<std::string> zones;
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_ANY_PROPERTY)) {
        if (icalparameter* tz = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER)) {
            if (const char* name = icalparameter_get_tzid(tz)) {
                zones.insert(name);
            }
        }
    }
    return zones;
}

// The zone description named `name` in the calendar that holds `event`, if any.
icalcomponent* ZoneDescription(icalcomponent* event, const std::string& name) {
    icalcomponent* calendar = icalcomponent_get_parent(event);
    for (icalcomponent* z =
             calendar ? icalcomponent_get_first_component(calendar, ICAL_VTIMEZONE_COMPONENT)
                      : nullptr;
         z; z = icalcomponent_get_next_component(calendar, ICAL_VTIMEZONE_COMPONENT)) {
        icalproperty* tzid = icalcomponent_get_first_property(z, ICAL_TZID_PROPERTY);
        if (tzid != nullptr && name == icalproperty_get_tzid(tzid)) {
            return z;
        }
    }
    return nullptr;
}

// `event` without the notes libical adds where it could not read a line.
icalcomponent* CleanCopy(icalcomponent* event) {
    icalcomponent* copy = icalcomponent_new_clone(event);
    while (icalproperty* p = icalcomponent_get_first_property(copy, ICAL_XLICERROR_PROPERTY)) {
        icalcomponent_remove_property(copy, p);
        icalproperty_free(p);
    }
    return copy;
}

// What of the person's events has been copied so far, over every file.
struct CopiedEvents {
    std::set<std::string> zones;     // TZIDs of the zone descriptions copied
    std::set<std::string> instances; // UID and RECURRENCE-ID of the events copied
};

// The key of an event's version: UID and RECURRENCE-ID; "" for an event without UID.
std::string InstanceKey(icalcomponent* event) {
    const char* uid = icalcomponent_get_uid(event);
    if (uid == nullptr) {
        return {};
    }
    std::string key = uid;
    if (icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY) != nullptr) {
        key += '\n';
        key += icaltime_as_ical_string(icalcomponent_get_recurrenceid(event));
    }
    return key;
}

// The events of the calendars of `root` that the calendar places in `year`, and those that
// override one of their occurrences, copied into `calendar` with the zone descriptions they
// name; each event and zone once over every file.
void CopyEventsInYear(ExportCalendar& calendar, CopiedEvents& copied, icalcomponent* root, int year,
                      const std::string& zone) {
    const std::vector<icalcomponent*> events = EventsOf(root);
    const std::set<std::size_t> inYear = EventsInYear(root, events, year, zone);
    std::set<std::string> uidsInYear;
    for (const std::size_t i : inYear) {
        if (const char* uid = icalcomponent_get_uid(events[i])) {
            uidsInYear.insert(uid);
        }
    }
    for (std::size_t i = 0; i < events.size(); ++i) {
        icalcomponent* event = events[i];
        const char* uid = icalcomponent_get_uid(event);
        const bool overridesOneInYear =
            uid != nullptr && uidsInYear.contains(uid) &&
            icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY) != nullptr;
        if (!inYear.contains(i) && !overridesOneInYear) {
            continue;
        }
        const std::string key = InstanceKey(event);
        if (!key.empty() && !copied.instances.insert(key).second) {
            continue; // the same event from another file, or given twice
        }
        for (const std::string& name : ZonesNamedBy(event)) {
            icalcomponent* description = ZoneDescription(event, name);
            if (description != nullptr && copied.zones.insert(name).second) {
                calendar.Adopt(icalcomponent_new_clone(description));
            }
        }
        calendar.Adopt(CleanCopy(event));
    }
}

void TellOwnEventsLeftOut(const std::string& path, const std::string& why) {
    ShowMessage("Il file degli eventi " + path + " non è stato usato: " + why +
                    ". Il file iCalendar è scritto senza i suoi eventi.",
                MessageIcon::Error);
}

// The events of file `path` that the calendar places in `year`, copied into `calendar`; a
// file that cannot be used is told, naming it, with what the calendar's reader tells of it.
void AddOwnEvents(ExportCalendar& calendar, CopiedEvents& copied, const std::string& path, int year,
                  const std::string& zone) {
    try {
        const InputFile input = ReadInputFile(path, kMaxExportedEventsFileBytes);
        if (!input) {
            TellOwnEventsLeftOut(
                path, InputFailureCause(
                          input, "il file è troppo grande per l'esportazione (più di " +
                                     std::to_string(kMaxExportedEventsFileBytes / (1024 * 1024)) +
                                     " MB)"));
            return;
        }
        // The reader's own checks and notes, as the calendar gives them.
        const EventsReadResult read = ParseEventsText(input.bytes, year, zone);
        if (!read.used) {
            TellOwnEventsLeftOut(path, read.problem);
            return;
        }
        if (!read.problem.empty()) {
            ShowMessage("File degli eventi " + path + ": " + read.problem + ".",
                        MessageIcon::Information);
        }
        std::string decoded;
        LibicalInputNotes notes;
        const std::string text = ForLibical(AsUtf8Text(input.bytes, decoded).text, notes);
        IcalComponentPtr root{icalparser_parse_string(text.c_str())};
        icalerror_clear_errno();
        if (!root) {
            return;
        }
        CopyEventsInYear(calendar, copied, root.get(), year, zone);
    } catch (const std::exception&) {
        TellOwnEventsLeftOut(path, "memoria insufficiente per leggerlo");
    }
}

} // namespace

std::string YearAsIcs(std::int16_t year, const CalendarOptions& options, const ShiftCycle& shift,
                      std::span<const ShiftVariation> variations, chr::sys_seconds stamp) {
    return YearAsIcs(year, ExportChoicesOf(options), shift, variations, OwnEventsFiles{}, stamp);
}

std::string YearAsIcs(std::int16_t year, const ExportChoices& choices, const ShiftCycle& shift,
                      std::span<const ShiftVariation> variations, const OwnEventsFiles& own,
                      chr::sys_seconds stamp) {
    ExportCalendar calendar(year, stamp);
    // Without Easter its two days are classified as any other (25 April may be Easter
    // Monday).
    const chr::year_month_day computedEaster = ComputeEaster(year);
    const chr::year_month_day easterSunday =
        choices.easter ? computedEaster : chr::year_month_day{};
    const chr::year_month_day easterMonday =
        choices.easter ? chr::year_month_day{chr::sys_days{computedEaster} + chr::days{1}}
                       : chr::year_month_day{};

    const bool withShift = choices.rota && IsUsableShiftCycle(shift);
    const std::int16_t shiftLast = ShiftLastPosition(shift.ShiftEntries);
    std::int16_t shiftIndex = ShiftPositionOn(shift, chr::sys_days{chr::year{year} / 1 / 1});
    const YearShiftVariations shiftVariations(
        withShift ? variations : std::span<const ShiftVariation>{}, year);

    const std::optional<PatronFeast> patron =
        choices.holidays ? PatronOf(choices.patronPlace) : std::nullopt;
    const chr::year_month_day patronDay =
        patron ? PatronFeastDay(*patron, chr::year{year}) : chr::year_month_day{};

    const chr::sys_days first{chr::year{year} / 1 / 1};
    const chr::sys_days last{chr::year{year} / 12 / 31};
    std::string zodiac;
    for (chr::sys_days d = first; d <= last; d += chr::days{1}) {
        const chr::year_month_day day{d};
        const DayMark mark = ClassifyDay(day, easterSunday, easterMonday);
        const bool isEaster = day == easterSunday || day == easterMonday;
        if (!mark.DayLabel.empty() && (isEaster ? choices.easter : choices.holidays)) {
            calendar.AddDay(day, "festa", FullHolidayName(mark.DayLabel),
                            IsPublicHoliday(day, mark, easterSunday, easterMonday) ? "Festività"
                                                                                   : "Ricorrenza");
        }
        if (patron && day == patronDay) {
            calendar.AddDay(day, "patrono",
                            PatronLabel(patron->saint) + " di " + std::string(patron->place),
                            "Festività locale");
        }
        if (choices.saints) {
            calendar.AddDay(day, "santo",
                            std::string(SaintOfDay(day.month(), day.day(), day.year())),
                            "Santo del giorno");
        }
        if (choices.zodiac) {
            zodiac = ZodiacSignStarting(static_cast<unsigned>(day.month()),
                                        static_cast<unsigned>(day.day()));
            if (!zodiac.empty()) {
                calendar.AddDay(day, "zodiaco", zodiac, "Zodiaco");
            }
        }
        if (withShift) {
            const std::string* variation = shiftVariations.On(day);
            const std::string_view entry = variation
                                               ? std::string_view(*variation)
                                               : PrintedShiftEntry(shift.ShiftEntries, shiftIndex);
            if (!entry.empty()) {
                calendar.AddDay(day, "turno", "Turno: " + std::string(entry), "Turno");
            }
            shiftIndex = NextShiftPosition(shiftIndex, shiftLast);
        }
    }
    if (choices.moon) {
        AddMoonPhases(calendar, year);
    }
    if (choices.ownEvents) {
        CopiedEvents copied;
        for (const std::string& path : own.paths) {
            AddOwnEvents(calendar, copied, path, year, own.zone);
        }
    }
    return calendar.Text();
}
