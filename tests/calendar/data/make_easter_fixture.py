#!/usr/bin/env python3
"""Writes easter_1583_4099.txt: Gregorian Easter Sunday of every year 1583 to 4099, one
"YYYY-MM-DD" per line, from python-dateutil (Debian python3-dateutil), an implementation
independent of the program's own."""

from pathlib import Path

from dateutil.easter import EASTER_WESTERN, easter

out = Path(__file__).with_name("easter_1583_4099.txt")
with out.open("w", encoding="ascii", newline="\n") as f:
    for year in range(1583, 4100):
        f.write(easter(year, EASTER_WESTERN).isoformat() + "\n")
