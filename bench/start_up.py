#!/usr/bin/env python3
"""What a plain run of almarion-cli costs as a whole process: CPU time (user + system, the
process and everything it waited for, from the kernel's accounting of each child: wait4) and
peak memory, so that loading, start-up and exit count as much as the writing. The peak is
GNU time's (%M): a child started from this interpreter would count the interpreter's own
pages, which it shares until it runs the program.

The plain calendar (almarion-cli -o FILE 2027) is compared with Ghostscript's ps2pdf turning
the same twelve pages, as PostScript (calendar_ps.py), into a PDF file: the runs alternate,
pair by pair, the first of each pair changing every time, and the ratio is that of the
medians. Each run gets an empty home folder, so that no events or shift file of the person
running the benchmark is read. `--version` is timed beside almarion_one_line (built next to
the tool, in bench/), a C++ program linked as the tool is that prints one line: the floor of
any such program on the machine.

    start_up.py ALMARION-CLI [PAIRS]
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import calendar_ps  # noqa: E402

YEAR = "2027"
GNU_TIME = "/usr/bin/time"


def run(argv, env):
    """(CPU seconds, standard error) of one run of `argv`; fails on a non-zero exit."""
    process = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE)
    errors = process.stderr.read().decode("utf-8", "replace")
    process.stderr.close()
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        raise SystemExit(f"{' '.join(argv)}: exit {process.returncode}\n{errors}")
    return usage.ru_utime + usage.ru_stime, errors


def peak_kib(argv, env):
    """The peak resident memory of one run of `argv`, in KiB, as GNU time measures it."""
    _, errors = run([GNU_TIME, "-f", "%M"] + argv, env)
    return int(errors.split()[-1])


def main(argv):
    if len(argv) not in (2, 3):
        sys.stderr.write(__doc__)
        return 2
    cli = os.path.abspath(argv[1])
    pairs = int(argv[2]) if len(argv) == 3 else 21
    ps2pdf = shutil.which("ps2pdf")
    if ps2pdf is None:
        raise SystemExit("ps2pdf (Ghostscript) is not installed")
    if not os.access(GNU_TIME, os.X_OK):
        raise SystemExit(f"{GNU_TIME} (GNU time) is not installed")

    with tempfile.TemporaryDirectory(prefix="almarion-start-up-") as work:
        home = os.path.join(work, "home")
        os.mkdir(home)
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"))
        calendar = os.path.join(work, "calendar.pdf")
        pages = os.path.join(work, "calendar.ps")
        converted = os.path.join(work, "ps2pdf.pdf")
        plain = [cli, "-o", calendar, YEAR]
        ghostscript = [ps2pdf, pages, converted]

        run(plain, env)
        with open(calendar, "rb") as source, open(pages, "wb") as target:
            target.write(calendar_ps.postscript(source.read()))
        run(ghostscript, env)  # caches warm for both sides

        one_line = os.path.join(os.path.dirname(os.path.dirname(cli)), "bench",
                                "almarion_one_line")
        ours, theirs, memory, version, floor = [], [], [], [], []
        for pair in range(pairs):
            sides = [(plain, ours), (ghostscript, theirs)]
            for command, times in sides if pair % 2 == 0 else reversed(sides):
                times.append(run(command, env)[0])
            version.append(run([cli, "--version"], env)[0])
            if os.access(one_line, os.X_OK):
                floor.append(run([one_line], env)[0])
            memory.append(peak_kib(plain, env))

    ratio = statistics.median(ours) / statistics.median(theirs)
    print(f"plain calendar / ps2pdf of the same twelve pages: {ratio:.2f} (target ≤ 0.05)")
    print(f"plain calendar peak RSS (MiB): {statistics.median(memory) / 1024:.2f} (target ≤ 5)")
    print(f"--version CPU (ms): {statistics.median(version) * 1000:.2f} (target ≤ 2)")
    if floor:
        print(f"  a C++ program linked as the tool is, printing one line: "
              f"{statistics.median(floor) * 1000:.2f} ms CPU")
    print(f"  medians: plain calendar {statistics.median(ours) * 1000:.2f} ms, "
          f"ps2pdf {statistics.median(theirs) * 1000:.2f} ms CPU ({pairs} pairs)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
