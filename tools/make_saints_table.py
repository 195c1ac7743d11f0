#!/usr/bin/env python3
"""Writes the C++ tables of the saints of the days and the patrons of the places.

    make_saints_table.py SANTI.tsv PATRONI.tsv OUTPUT.cpp

Only the day, the name, the place and the feast rule go into the program; the sources and the
notes stay in the .tsv files. Any row that does not fit stops the build with its line number.
"""

import datetime
import re
import sys

WEEKDAYS = ["Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"]
MONTHS = ["January", "February", "March", "April", "May", "June", "July", "August",
          "September", "October", "November", "December"]
ORDINALS = {"first": 1, "second": 2, "third": 3, "fourth": 4, "last": 0}

WEEKDAY = "(" + "|".join(WEEKDAYS) + ")"
MONTH = "(" + "|".join(MONTHS) + ")"
ORDINAL = "(" + "|".join(ORDINALS) + ")"
FIXED = re.compile(r"(\d\d)-(\d\d)")
NTH = re.compile(ORDINAL + " " + WEEKDAY + " of " + MONTH)
AFTER_NTH = re.compile(WEEKDAY + " after the " + ORDINAL + " " + WEEKDAY + " of " + MONTH)


class RowError(Exception):
    pass


def rows(path):
    with open(path, encoding="utf-8", newline="") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\r\n")
            if line and not line.startswith("#"):
                yield number, line.split("\t")


def literal(text):
    if "http" in text or "\\" in text or '"' in text or not text.strip():
        raise RowError("name not fit for the program: %r" % text)
    return '"' + text + '"'


def fixed_day(text):
    match = FIXED.fullmatch(text)
    if not match:
        return None
    month, day = int(match.group(1)), int(match.group(2))
    try:
        datetime.date(2000, month, day)  # a leap year: 02-29 is a day
    except ValueError:
        raise RowError("no such day: " + text)
    return month, day


def weekday(name):
    return "chr::" + name


def month(number):
    return "chr::" + MONTHS[number - 1]


def feast_rule(text):
    day = fixed_day(text)
    if day:
        return "{FeastKind::Fixed, %s, chr::day{%d}, 0, {}, {}}" % (month(day[0]), day[1])
    match = NTH.fullmatch(text)
    if match:
        nth, counted, in_month = match.groups()
        return "{FeastKind::NthWeekday, %s, {}, %d, %s, {}}" % (
            month(MONTHS.index(in_month) + 1), ORDINALS[nth], weekday(counted))
    match = AFTER_NTH.fullmatch(text)
    if match:
        wanted, nth, counted, in_month = match.groups()
        return "{FeastKind::WeekdayAfterNthWeekday, %s, {}, %d, %s, %s}" % (
            month(MONTHS.index(in_month) + 1), ORDINALS[nth], weekday(counted), weekday(wanted))
    if text == "Monday after Pentecost":
        return "{FeastKind::MondayAfterPentecost, {}, {}, 0, {}, {}}"
    raise RowError("rule not understood: %r" % text)


def saint_names(path):
    expected = datetime.date(2000, 1, 1)
    names = []
    for number, fields in rows(path):
        try:
            if len(fields) < 2:
                raise RowError("expected the day and the name")
            day = fixed_day(fields[0])
            if day != (expected.month, expected.day):
                raise RowError("expected the day %02d-%02d" % (expected.month, expected.day))
            names.append(literal(fields[1].strip()))
            expected += datetime.timedelta(days=1)
        except RowError as error:
            raise RowError("%s:%d: %s" % (path, number, error))
    if len(names) != 366:
        raise RowError("%s: %d days, expected 366" % (path, len(names)))
    return names


def patrons(path):
    table = []
    places = set()
    for number, fields in rows(path):
        try:
            if len(fields) < 3:
                raise RowError("expected the place, the rule and the saint")
            place, rule, saint = (field.strip() for field in fields[:3])
            if place in places:
                raise RowError("place listed twice: " + place)
            places.add(place)
            table.append("    {%s, %s, %s}," % (literal(place), feast_rule(rule), literal(saint)))
        except RowError as error:
            raise RowError("%s:%d: %s" % (path, number, error))
    return table


def main(argv):
    if len(argv) != 4:
        sys.exit(__doc__)
    try:
        names = saint_names(argv[1])
        table = patrons(argv[2])
    except (OSError, RowError) as error:
        sys.exit("make_saints_table.py: %s" % error)
    out = ["// Written by tools/make_saints_table.py from data/santi.tsv and data/patroni.tsv.",
           "#include \"SaintsTable.h\"",
           "",
           "namespace chr = std::chrono;",
           "",
           "// constinit: in the program's read-only data as written, not filled in at start-up.",
           "constinit const std::string_view kSaintOfLeapYearDay[366] = {"]
    out += ["    %s," % name for name in names]
    out += ["};", "", "constinit const PatronFeast kPatronFeasts[%d] = {" % len(table)]
    out += table
    out += ["};", "", "const std::size_t kPatronFeastCount = %d;" % len(table), ""]
    with open(argv[3], "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(out))


if __name__ == "__main__":
    main(sys.argv)
