#pragma once
// The zone descriptions of a calendar cut down to the years a reading needs.
//
// libical works out a VTIMEZONE's changes from the DTSTART of each rule, every year up to the
// years asked for; many programs start their rules in 1601, and each of those years costs as
// much as a whole month of a calendar. A reading only places instants from `fromYear` on, so
// a rule repeating every year is made to start in `fromYear` instead: the changes from
// `fromYear + 1` on are the same, those before are not worked out.

#include "IcalOwned.h"

// Starts in `fromYear` every STANDARD and DAYLIGHT rule of the VTIMEZONEs of `calendar` that
// begins earlier and repeats every year without an end before it (FREQ=YEARLY, INTERVAL 1,
// no COUNT, no RDATE or EXDATE beside it); its month, day and time stay. Other rules, and
// rules on 29 February, are left as they are.
void ShortenZoneHistories(icalcomponent* calendar, int fromYear);
