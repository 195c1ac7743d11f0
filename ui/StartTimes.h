#pragma once
// The main window's start, timed for the benchmark bench/window_start.py when the environment
// variable ALMARION_START_TIMES names a file to append the timings to.

class frmCalendario;

// Appends to `file`: "mapped_ns N" when the window is first exposed (with "mapped_cpu_ns N",
// the process's CPU time then), "painted_ns N" once that exposure is painted, and
// "longest_block_ms X", the longest time the window's thread then went without running its
// events until 100 ms after the viewer's lookup answered. The recorder lives as long as the
// window.
void RecordStartTimes(frmCalendario& window, const char* file);
