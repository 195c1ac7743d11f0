#!/usr/bin/env python3
"""The bash completion of almarion-cli in a real interactive bash: a place name typed with
an apostrophe, a blank or quotes completes to something the shell passes as that name.

check_completion.py COMPLETION ALMARION_CLI WORK_FOLDER

Each case types a line into bash on a pseudo-terminal, presses Tab and Enter, and reads the
argument the command received: a stand-in almarion-cli prints its arguments and hands
--luoghi to the real tool."""

import os
import pty
import select
import sys
import time


def run_line(completion, work, typed):
    pid, fd = pty.fork()
    if pid == 0:
        env = {"PATH": work + ":/usr/bin:/bin", "HOME": work, "TERM": "dumb", "PS1": "$ ",
               "INPUTRC": "/dev/null", "LC_ALL": "C.UTF-8"}
        os.execve("/bin/bash", ["bash", "--norc", "--noprofile", "-i"], env)

    def read_for(seconds):
        out = b""
        end = time.time() + seconds
        while time.time() < end:
            ready, _, _ = select.select([fd], [], [], 0.05)
            if ready:
                try:
                    out += os.read(fd, 4096)
                except OSError:
                    break
        return out

    read_for(0.5)
    os.write(fd, f"source '{completion}'\n".encode())
    read_for(0.5)
    os.write(fd, typed.encode() + b"\t")
    read_for(1.0)
    os.write(fd, b"\n")
    out = read_for(1.0)
    os.write(fd, b"\x03exit\n")
    read_for(0.3)
    try:
        os.kill(pid, 9)
    except ProcessLookupError:
        pass
    os.waitpid(pid, 0)
    text = out.decode("utf-8", "replace")
    args = [line.strip("\r")[4:-1] for line in text.splitlines() if line.startswith("ARG<")]
    return args


def main():
    completion, cli, work = sys.argv[1:4]
    os.makedirs(work, exist_ok=True)
    stand_in = os.path.join(work, "almarion-cli")
    with open(stand_in, "w") as f:
        f.write('#!/bin/sh\nif [ "$1" = --luoghi ]; then exec "%s" --luoghi; fi\n'
                'for a in "$@"; do printf \'ARG<%%s>\\n\' "$a"; done\n' % cli)
    os.chmod(stand_in, 0o755)
    cases = [
        ("almarion-cli --place L'A", "L'Aquila"),
        ("almarion-cli --place l\\'aq", "L'Aquila"),
        ('almarion-cli --place "L\'A', "L'Aquila"),
        ("almarion-cli --place Reggio\\ C", "Reggio Calabria"),
        ("almarion-cli --place 'Reggio E", "Reggio Emilia"),
        ('almarion-cli --luogo "Vibo', "Vibo Valentia"),
        ("almarion-cli --place Vibo", "Vibo Valentia"),
        ("almarion-cli --place forl", "Forlì"),
        ("almarion-cli --place Regg", "Reggio "),  # two names: their common part only
    ]
    failures = 0
    for typed, expected in cases:
        args = run_line(completion, work, typed)
        if args[-1:] != [expected]:
            print(f"{typed!r}: the command received {args!r}, not {expected!r}")
            failures += 1
    if failures:
        sys.exit(1)
    print("every place completes to its name")


main()
