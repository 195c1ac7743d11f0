/*
 * Walks every VTIMEZONE of the calendar and each component inside it, and hands only the STANDARD
 * and DAYLIGHT observances to StartInYear. StartInYear changes nothing unless the observance has a
 * DTSTART and RepeatsEveryYearFrom accepts its rule. When both hold, it rewrites just the year of
 * that DTSTART in place, so each observance is handled on its own.
 */
#include "ZoneHistory.h"

namespace {

int CountProperties(icalcomponent* component, icalproperty_kind kind) {
    return icalcomponent_count_properties(component, kind);
}

// A rule of one yearly change that goes on at least into `fromYear`.
bool RepeatsEveryYearFrom(icalcomponent* observance, int fromYear) {
    // A lone RRULE with no RDATE or EXDATE is required; several RRULEs, or any extra or excluded
    // dates, leave the observance untouched.
    if (CountProperties(observance, ICAL_RRULE_PROPERTY) != 1 ||
        CountProperties(observance, ICAL_RDATE_PROPERTY) != 0 ||
        CountProperties(observance, ICAL_EXDATE_PROPERTY) != 0) {
        return false;
    }
    const icalrecurrencetype rule =
        icalproperty_get_rrule(icalcomponent_get_first_property(observance, ICAL_RRULE_PROPERTY));
    // A COUNT would count its occurrences from the moved start, so such a rule is refused. An
    // UNTIL keeps the rule only if it reaches fromYear: UNTIL in 2006 with fromYear 2026 is
    // refused.
    return rule.freq == ICAL_YEARLY_RECURRENCE && rule.interval <= 1 && rule.count == 0 &&
           (icaltime_is_null_time(rule.until) || rule.until.year >= fromYear);
}

void StartInYear(icalcomponent* observance, int fromYear) {
    icalproperty* dtstart = icalcomponent_get_first_property(observance, ICAL_DTSTART_PROPERTY);
    if (dtstart == nullptr || !RepeatsEveryYearFrom(observance, fromYear)) {
        return;
    }
    icaltimetype start = icalproperty_get_dtstart(dtstart);
    // A start already in fromYear or later is kept. A 29 February start is never moved, since a
    // common fromYear such as 2027 has no such day.
    if (icaltime_is_null_time(start) || start.year >= fromYear ||
        (start.month == 2 && start.day == 29)) {
        return;
    }
    // Month, day and time stay, so a start of 1601-10-28T03:00 with fromYear 2026 becomes
    // 2026-10-28T03:00.
    start.year = fromYear;
    icalproperty_set_dtstart(dtstart, start);
}

} // namespace

void ShortenZoneHistories(icalcomponent* calendar, int fromYear) {
    for (icalcomponent* zone =
             icalcomponent_get_first_component(calendar, ICAL_VTIMEZONE_COMPONENT);
         zone; zone = icalcomponent_get_next_component(calendar, ICAL_VTIMEZONE_COMPONENT)) {
        for (icalcomponent* observance =
                 icalcomponent_get_first_component(zone, ICAL_ANY_COMPONENT);
             observance; observance = icalcomponent_get_next_component(zone, ICAL_ANY_COMPONENT)) {
            const icalcomponent_kind kind = icalcomponent_isa(observance);
            // Any other child component of the zone is passed over unchanged.
            if (kind == ICAL_XSTANDARD_COMPONENT || kind == ICAL_XDAYLIGHT_COMPONENT) {
                StartInYear(observance, fromYear);
            }
        }
    }
}
