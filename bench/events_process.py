#!/usr/bin/env python3
"""The whole almarion-cli process with an events file, against the plain calendar.

    events_process.py ALMARION-CLI [PAIRS]

Writes two iCalendar files of a realistic mix (30 % yearly birthdays, 3 % weekly events in
Europe/Rome over two years, the rest single events in the zone description Outlook writes,
starting in 1601; shuffled and cut into several calendars, each with its zone descriptions,
as files merged from several sources are), then runs the tool
alternately on the plain calendar of 2027, on the calendar with 1,000 events and on the
calendar with 100,000 events, each run a process of its own, and prints the medians as
ratios or values next to their targets.
"""

import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

ROME_OUTLOOK = (
    "BEGIN:VTIMEZONE\r\nTZID:W. Europe Standard Time\r\n"
    "BEGIN:STANDARD\r\nDTSTART:16010101T030000\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\n"
    "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10\r\nEND:STANDARD\r\n"
    "BEGIN:DAYLIGHT\r\nDTSTART:16010101T020000\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\n"
    "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n")
ROME = (
    "BEGIN:VTIMEZONE\r\nTZID:Europe/Rome\r\n"
    "BEGIN:STANDARD\r\nDTSTART:19701025T030000\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nTZNAME:CET\r\nEND:STANDARD\r\n"
    "BEGIN:DAYLIGHT\r\nDTSTART:19700329T020000\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\nTZNAME:CEST\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n")
NAMES = ["Anna", "Marco", "Giulia", "Luca", "Francesca", "Matteo", "Chiara", "Davide"]
WHAT = ["Dentista", "Riunione", "Palestra", "Corso di inglese", "Cena con amici",
        "Consegna progetto", "Visita medica", "Partita"]


def event(rng, i):
    kind = rng.random()
    month, day = rng.randint(1, 12), rng.randint(1, 28)
    hour, minute = rng.randint(7, 21), rng.choice((0, 15, 30, 45))
    head = "BEGIN:VEVENT\r\nUID:bench-%d@example.org\r\nDTSTAMP:20261201T090000Z\r\n" % i
    if kind < 0.3:
        body = ("DTSTART;VALUE=DATE:%04d%02d%02d\r\nRRULE:FREQ=YEARLY\r\n"
                "SUMMARY:Compleanno di %s\r\n" % (rng.randint(1950, 2010), month, day,
                                                  rng.choice(NAMES)))
    elif kind < 0.33:
        body = ("DTSTART;TZID=Europe/Rome:2026%02d%02dT%02d%02d00\r\n"
                "DTEND;TZID=Europe/Rome:2026%02d%02dT%02d%02d00\r\n"
                "RRULE:FREQ=WEEKLY;UNTIL=20280101T000000Z\r\nSUMMARY:%s\r\n"
                % (month, day, hour, minute, month, day, hour + 1, minute, rng.choice(WHAT)))
    else:
        body = ("DTSTART;TZID=W. Europe Standard Time:2027%02d%02dT%02d%02d00\r\n"
                "DTEND;TZID=W. Europe Standard Time:2027%02d%02dT%02d%02d00\r\n"
                "SUMMARY:%s\r\nLOCATION:Milano\r\n"
                % (month, day, hour, minute, month, day, hour + 1, minute, rng.choice(WHAT)))
    return head + body + "END:VEVENT\r\n"


def write_events(path, count, groups):
    rng = random.Random(count)
    events = [event(rng, i) for i in range(count)]
    rng.shuffle(events)
    size = (count + groups - 1) // groups
    with open(path, "w", encoding="utf-8", newline="") as out:
        for start in range(0, count, size):
            out.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//IT\r\n")
            out.write(ROME_OUTLOOK + ROME)
            out.writelines(events[start:start + size])
            out.write("END:VCALENDAR\r\n")


def run(cli, args, env):
    """CPU seconds, wall seconds and peak RSS in MiB of one run."""
    started = time.perf_counter()
    child = subprocess.Popen([cli] + args, env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - started
    err = child.stderr.read().decode(errors="replace")
    child.stderr.close()
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("almarion-cli %s failed: %s" % (" ".join(args), err))
    return usage.ru_utime + usage.ru_stime, wall, usage.ru_maxrss / 1024


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    cli = os.path.abspath(sys.argv[1])
    pairs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    with tempfile.TemporaryDirectory(prefix="almarion-bench-events-") as folder:
        env = dict(os.environ, HOME=folder, XDG_CONFIG_HOME=os.path.join(folder, "config"),
                   TMPDIR=folder, SOURCE_DATE_EPOCH="1800000000")
        small = os.path.join(folder, "mille.ics")
        large = os.path.join(folder, "centomila.ics")
        write_events(small, 1000, 4)
        write_events(large, 100000, 20)
        out = os.path.join(folder, "c.pdf")
        cases = {
            "plain": ["-o", out, "2027"],
            "1000": ["--events", small, "-o", out, "2027"],
            "100000": ["--events", large, "-o", out, "2027"],
        }
        results = {name: [] for name in cases}
        for name, args in cases.items():  # warm the page cache once
            run(cli, args, env)
        for _ in range(pairs):
            for name, args in cases.items():
                results[name].append(run(cli, args, env))

    def median(name, index):
        return statistics.median(r[index] for r in results[name])

    ratio = median("1000", 0) / median("plain", 0)
    print("calendar with 1,000 events / plain calendar, CPU: %.2f (target ≤ 2.50)" % ratio)
    print("calendar with 100,000 events, wall (s): %.2f (target ≤ 1.00)" % median("100000", 1))
    print("calendar with 100,000 events, CPU (s): %.2f (target ≤ 1.50)" % median("100000", 0))
    print("calendar with 100,000 events, peak RSS (MiB): %.0f (target ≤ 250)"
          % median("100000", 2))
    print("  (medians of %d alternated runs: plain %.1f ms CPU, 1,000 events %.1f ms CPU)"
          % (pairs, median("plain", 0) * 1000, median("1000", 0) * 1000))


if __name__ == "__main__":
    main()
