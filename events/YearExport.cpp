#include "YearExport.h"

#include "AlmarionVersion.h"
#include "CalendarTexts.h"
#include "DayNumbering.h"
#include "FailureText.h"
#include "Holidays.h"
#include "IcalOwned.h"
#include "JulianDay.h"
#include "Luna.h"
#include "OutputFile.h"
#include "SourceDateEpoch.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace chr = std::chrono;

namespace {

constexpr const char* kProductId = "-//Almarion//Almarion " ALMARION_VERSION "//IT";

// Julian day of 1970-01-01 00:00 UT.
constexpr double kUnixEpochJd = 2440587.5;

icaltimetype DateValue(chr::year_month_day day) {
    icaltimetype t = icaltime_null_date();
    t.year = static_cast<int>(day.year());
    t.month = static_cast<int>(static_cast<unsigned>(day.month()));
    t.day = static_cast<int>(static_cast<unsigned>(day.day()));
    t.is_date = 1;
    return t;
}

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
    ExportCalendar(chr::sys_seconds stamp)
        : calendar_(icalcomponent_new_vcalendar()), stamp_(stamp) {
        icalcomponent_add_property(calendar_.get(), icalproperty_new_version("2.0"));
        icalcomponent_add_property(calendar_.get(), icalproperty_new_prodid(kProductId));
        icalcomponent_add_property(calendar_.get(), icalproperty_new_calscale("GREGORIAN"));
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

} // namespace

std::string YearAsIcs(std::int16_t year, const CalendarOptions& options, const ShiftCycle& shift,
                      std::span<const ShiftVariation> variations, chr::sys_seconds stamp) {
    ExportCalendar calendar(stamp);
    const chr::year_month_day easterSunday = ComputeEaster(year);
    const chr::year_month_day easterMonday{chr::sys_days{easterSunday} + chr::days{1}};

    const bool withShift = options.chkTurno && IsUsableShiftCycle(shift);
    const std::int16_t shiftLast = ShiftLastPosition(shift.ShiftEntries);
    std::int16_t shiftIndex = ShiftPositionOn(shift, chr::sys_days{chr::year{year} / 1 / 1});
    const YearShiftVariations shiftVariations(
        withShift ? variations : std::span<const ShiftVariation>{}, year);

    const chr::sys_days first{chr::year{year} / 1 / 1};
    const chr::sys_days last{chr::year{year} / 12 / 31};
    std::string zodiac;
    for (chr::sys_days d = first; d <= last; d += chr::days{1}) {
        const chr::year_month_day day{d};
        const DayMark mark = ClassifyDay(day, easterSunday, easterMonday);
        if (!mark.DayLabel.empty()) {
            calendar.AddDay(day, "festa", mark.DayLabel,
                            IsPublicHoliday(day, mark, easterSunday, easterMonday) ? "Festività"
                                                                                   : "Ricorrenza");
        }
        if (options.chkZodiaco) {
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
    if (options.chkFasiSoleLuna) {
        AddMoonPhases(calendar, year);
    }
    return calendar.Text();
}

chr::sys_seconds ExportStamp() {
    return SourceDateEpoch().value_or(chr::floor<chr::seconds>(chr::system_clock::now()));
}
