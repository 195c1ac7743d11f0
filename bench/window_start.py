#!/usr/bin/env python3
"""The main window's start against a bare Qt Widgets window, under Xvfb.

Starts, alternately, the bare window (bench/bare_window.cpp) and the real program, each with
ALMARION_START_TIMES naming a file, and measures the time from starting the process to its
window being first exposed (both append "mapped_ns N", on the steady clock). The program
also appends the longest time its window's thread went without running its events from
then until shortly after the PDF viewer's lookup answered ("longest_block_ms X"), and is then
ended. The program runs with private HOME, configuration, data and temporary folders and
with stand-ins for xdg-mime (answering like the real one, after a realistic delay) and
xdg-open first on PATH.

    bench/window_start.py [BUILD-FOLDER] [PAIRS]        (defaults: build, 15)

Prints the medians as
    main window mapped / bare Qt window: R (target ≤ 1.50)
    longest block after mapping (ms): X (target ≤ 16)
Exits 77 when xvfb-run is missing.
"""
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

XDG_MIME_DELAY = "0.05"  # what the real xdg-mime script takes on a desktop
MAPPED_TARGET = 1.50
BLOCK_TARGET_MS = 16
TIMEOUT_S = 30


def under_xvfb():
    if os.environ.get("ALMARION_BENCH_XVFB") == "1":
        return
    if shutil.which("xvfb-run") is None:
        print("xvfb-run is not installed: skipped")
        sys.exit(77)
    os.environ["ALMARION_BENCH_XVFB"] = "1"
    command = ["xvfb-run", "-a", "-s", "-screen 0 1024x768x24 -nolisten tcp",
               sys.executable, os.path.abspath(__file__)] + sys.argv[1:]
    sys.exit(subprocess.call(command))


def write_program(path, text):
    with open(path, "w") as out:
        out.write(text)
    os.chmod(path, 0o755)


def private_environment(work):
    """Private folders and the stand-ins for the desktop's helpers; the environment to run in."""
    folders = {name: os.path.join(work, name)
               for name in ("home", "config", "data", "tmp", "bin")}
    for folder in folders.values():
        os.makedirs(folder, exist_ok=True)
    os.makedirs(os.path.join(folders["data"], "applications"), exist_ok=True)
    write_program(os.path.join(folders["bin"], "xdg-mime"),
                  "#!/bin/sh\nsleep %s\n"
                  "[ \"$*\" = \"query default application/pdf\" ] && echo fakeviewer.desktop\n"
                  "exit 0\n" % XDG_MIME_DELAY)
    write_program(os.path.join(folders["bin"], "xdg-open"), "#!/bin/sh\nexit 0\n")
    write_program(os.path.join(folders["bin"], "fakeviewer"), "#!/bin/sh\nexit 0\n")
    with open(os.path.join(folders["data"], "applications", "fakeviewer.desktop"), "w") as out:
        out.write("[Desktop Entry]\nType=Application\nName=Fake viewer\n"
                  "Exec=fakeviewer %f\nMimeType=application/pdf;\n")
    environment = dict(os.environ)
    environment.update({
        "HOME": folders["home"],
        "XDG_CONFIG_HOME": folders["config"],
        "XDG_DATA_HOME": folders["data"],
        "XDG_DATA_DIRS": folders["data"],
        "TMPDIR": folders["tmp"],
        "PATH": folders["bin"] + os.pathsep + environment.get("PATH", "/usr/bin:/bin"),
        "QT_QPA_PLATFORM": "xcb",
    })
    return environment


def read_times(path):
    times = {}
    try:
        with open(path) as lines:
            for line in lines:
                key, _, value = line.partition(" ")
                times[key] = float(value)
    except FileNotFoundError:
        pass
    return times


def start(program, environment, times_file):
    if os.path.exists(times_file):
        os.remove(times_file)
    environment = dict(environment, ALMARION_START_TIMES=times_file)
    started = time.monotonic_ns()
    process = subprocess.Popen([program], env=environment, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return started, process


def timings(times, started):
    """Milliseconds from start to the first expose, to its painting, and CPU time to it."""
    return ((times["mapped_ns"] - started) / 1e6, (times["painted_ns"] - started) / 1e6,
            times["mapped_cpu_ns"] / 1e6)


def bare_window(program, environment, times_file):
    """The bare window's timings (see timings)."""
    started, process = start(program, environment, times_file)
    process.wait(timeout=TIMEOUT_S)
    return timings(read_times(times_file), started)


def main_window(program, environment, times_file):
    """The main window's timings (see timings) and its longest block in milliseconds."""
    started, process = start(program, environment, times_file)
    deadline = time.monotonic() + TIMEOUT_S
    try:
        while "longest_block_ms" not in read_times(times_file):
            if time.monotonic() > deadline or process.poll() is not None:
                raise RuntimeError("the program wrote no timings")
            time.sleep(0.02)
    finally:
        if process.poll() is None:
            process.send_signal(signal.SIGTERM)
        process.wait(timeout=TIMEOUT_S)
    times = read_times(times_file)
    return timings(times, started) + (times["longest_block_ms"],)


def main():
    under_xvfb()
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    pairs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    program = os.path.join(build, "ui", "almarion")
    bare_program = os.path.join(build, "bench", "almarion_bare_window")
    work = tempfile.mkdtemp(prefix="almarion-window-bench-")
    try:
        environment = private_environment(work)
        times_file = os.path.join(work, "times")
        bare_window(bare_program, environment, times_file)  # the first start of each loads caches
        main_window(program, environment, times_file)
        bare, main = [], []
        for _ in range(pairs):
            bare.append(bare_window(bare_program, environment, times_file))
            main.append(main_window(program, environment, times_file))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    def median(runs, index):
        return statistics.median(run[index] for run in runs)

    print("medians of %d starts: bare Qt window exposed after %.1f ms (painted %.1f, CPU %.1f), "
          "main window after %.1f ms (painted %.1f, CPU %.1f)"
          % (pairs, median(bare, 0), median(bare, 1), median(bare, 2),
             median(main, 0), median(main, 1), median(main, 2)))
    print("main window mapped / bare Qt window: %.2f (target ≤ %.2f)"
          % (median(main, 0) / median(bare, 0), MAPPED_TARGET))
    print("  painted: %.2f, CPU time to mapped: %.2f"
          % (median(main, 1) / median(bare, 1), median(main, 2) / median(bare, 2)))
    print("longest block after mapping (ms): %.2f (target ≤ %d)"
          % (median(main, 3), BLOCK_TARGET_MS))
    print("  longest of every start: %.2f ms" % max(run[3] for run in main))

if __name__ == "__main__":
    main()
