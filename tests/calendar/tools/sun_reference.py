#!/usr/bin/env python3
"""Reference sunrise and sunset from PyEphem for the sun-time tests.

Each input line: ID LATITUDE LONGITUDE ZONE NOON, NOON being the Unix time of local noon.
Each output line: ID RISE SET RISE_LOCAL SET_LOCAL, the first two in Unix seconds, the
last two in minutes after local midnight of the zone; "-" where the Sun does not rise or
set. The Sun's upper limb at -0:34 without atmosphere model: the standard -0.833 degrees.
"""
import datetime
import sys
import zoneinfo

import ephem

EPOCH = float(ephem.Date("1970/1/1 00:00:00"))


def unix(date):
    return (float(date) - EPOCH) * 86400.0


def local_minutes(seconds, zone):
    moment = datetime.datetime.fromtimestamp(seconds, tz=zoneinfo.ZoneInfo(zone))
    return (moment.hour * 60 + moment.minute + moment.second / 60.0
            + moment.microsecond / 60e6)


def main():
    sun = ephem.Sun()
    for line in sys.stdin:
        ident, lat, lon, zone, noon = line.split()
        observer = ephem.Observer()
        observer.lat = lat
        observer.lon = lon
        observer.elevation = 0
        observer.pressure = 0
        observer.horizon = "-0:34"
        observer.date = ephem.Date(EPOCH + float(noon) / 86400.0)
        fields = [ident]
        events = []
        for find in (observer.previous_rising, observer.next_setting):
            try:
                events.append(unix(find(sun)))
            except (ephem.AlwaysUpError, ephem.NeverUpError):
                events.append(None)
        fields += ["-" if e is None else "%.3f" % e for e in events]
        fields += ["-" if e is None else "%.4f" % local_minutes(e, zone) for e in events]
        print(" ".join(fields))


if __name__ == "__main__":
    main()
