#!/usr/bin/env python3
"""Keeps the manual page and the bash completion from drifting away from a program's --help.

    check_options.py PROGRAM FILE...

Every option that "PROGRAM --help" lists (-x, --long-name) must appear in each FILE. In a
manual page source (NAME.1, plain or .gz) it must stand in the tag line of a .TP entry (a
mention in the prose does not count); roff's \\- and font changes are undone first. In any
other file (a completion script) it must appear anywhere. Prints, per file, exactly the
options that are missing; exit status 1 if any is.
"""

import gzip
import re
import subprocess
import sys

# An option: one or two dashes and a name, at the start of a line or after a blank, a comma,
# a bracket or a slash (so "almarion-cli" and "2026-12-12" are not options).
OPTION = re.compile(r"(?:^|(?<=[\s,(\[/|]))(--?[A-Za-z](?:[A-Za-z0-9-]*[A-Za-z0-9])?)", re.MULTILINE)
ROFF_FONT = re.compile(r"\\f(?:[BIRP]|\(..|\[[^]]*\])")


def options(text):
    return set(OPTION.findall(text))


def read(path):
    opener = gzip.open if path.endswith(".gz") else open
    with opener(path, "rt", encoding="utf-8") as f:
        text = f.read()
    if re.search(r"\.\d(\.gz)?$", path):
        lines = text.splitlines()
        text = "\n".join(tag for before, tag in zip(lines, lines[1:]) if before.strip() == ".TP")
    return ROFF_FONT.sub("", text.replace("\\-", "-"))


def main():
    program, files = sys.argv[1], sys.argv[2:]
    helped = subprocess.run([program, "--help"], capture_output=True, text=True, check=True)
    wanted = options(helped.stdout)
    if not wanted:
        print(f"{program} --help lists no options")
        return 1
    missing_any = False
    for path in files:
        missing = sorted(wanted - options(read(path)))
        if missing:
            missing_any = True
            print(f"{path}: missing {len(missing)} option(s) of {program} --help: "
                  + " ".join(missing))
        else:
            print(f"{path}: all {len(wanted)} options of --help are there")
    return 1 if missing_any else 0


if __name__ == "__main__":
    sys.exit(main())
