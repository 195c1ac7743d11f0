#!/usr/bin/env bash
# Starts the real program under Xvfb and uses it as a person would: clicks "Crea calendario
# pdf" and the help button, tries a second start, closes the window. A fake xdg-open first on
# PATH records what it is asked to open (and, for a PDF, starts a stand-in viewer that the
# program must end when it closes); a fake xdg-mime names a fake desktop entry, so that the
# viewer lookup gives the same answer on every machine.
#
#   run_xvfb_test.sh PROGRAM WORK-FOLDER [SCREENSHOT-TOOL]
#
# With SCREENSHOT-TOOL and ALMARION_SCREENSHOTS set to a folder, pictures of the main window,
# the information window and the second-start message are saved there.
# Exit 77 (skipped) when xvfb-run is missing.
set -euo pipefail

program=$(realpath "$1")
work=$2
shooter=${3:-}
here=$(cd "$(dirname "$0")" && pwd)

if [ "${ALMARION_XVFB_INNER:-}" != 1 ]; then
  if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "xvfb-run is not installed: skipped"
    exit 77
  fi
  mkdir -p "$work"
  work=$(realpath "$work")
  export ALMARION_XVFB_INNER=1
  exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" \
    "$0" "$program" "$work" "${shooter:+$(realpath "$shooter")}"
fi

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Waits (at most about $2 seconds) until the command in the remaining arguments succeeds.
wait_for() {
  local what=$1 seconds=$2
  shift 2
  local tries=$((seconds * 10))
  until "$@"; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || fail "timed out waiting for $what"
    sleep 0.1
  done
}

rm -rf "$work/run"
run=$work/run
mkdir -p "$run/bin" "$run/tmp" "$run/data/applications" "$run/config"
temp_folder=$run/tmp/almarion-$(id -u)
calendar=$temp_folder/Almarion.pdf
help_page=$temp_folder/Turno_Guida.htm

cat >"$run/bin/xdg-open" <<FAKE
#!/bin/sh
echo "\$1" >>"$run/opened.log"
case "\$1" in
  *.pdf) "$run/bin/fakeviewer" "\$1" </dev/null >/dev/null 2>&1 &
         echo \$! >"$run/viewer.pid" ;;
esac
exit 0
FAKE
cat >"$run/bin/xdg-mime" <<FAKE
#!/bin/sh
echo "\$*" >>"$run/mime.log"
[ "\$*" = "query default application/pdf" ] && echo fakeviewer.desktop
exit 0
FAKE
# The stand-in viewer: a process named "fakeviewer" with the document on its command line.
cat >"$run/bin/fakeviewer" <<'FAKE'
#!/bin/sh
while :; do sleep 0.2; done
FAKE
chmod +x "$run/bin/"*
cat >"$run/data/applications/fakeviewer.desktop" <<'ENTRY'
[Desktop Entry]
Type=Application
Name=Fake viewer
Exec=fakeviewer %f
MimeType=application/pdf;
ENTRY

export PATH=$run/bin:$PATH TMPDIR=$run/tmp XDG_DATA_HOME=$run/data XDG_CONFIG_HOME=$run/config
export QT_QPA_PLATFORM=xcb
# Only read by a build with AddressSanitizer.
export LSAN_OPTIONS=suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}
unset WAYLAND_DISPLAY

program_pid=
cleanup() {
  # Only what this test started: the program and the stand-in viewer.
  if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then
    kill "$program_pid" 2>/dev/null || true
  fi
  if [ -f "$run/viewer.pid" ]; then
    kill "$(cat "$run/viewer.pid")" 2>/dev/null || true
  fi
}
trap cleanup EXIT

shot() {
  if [ -n "$shooter" ] && [ -n "${ALMARION_SCREENSHOTS:-}" ]; then
    mkdir -p "$ALMARION_SCREENSHOTS"
    "$shooter" "$ALMARION_SCREENSHOTS/$1.png" "$2" 2>/dev/null || true
  fi
}

visible_window() { # the id of the first visible window named exactly $1
  xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1
}
has_window() { [ -n "$(visible_window "$1")" ]; }
has_no_window() { [ -z "$(visible_window "$1")" ]; }
window_count() { # how many visible windows are named exactly $1
  xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | wc -l
}
has_windows() { [ "$(window_count "$1")" -ge "$2" ]; }

"$program" >"$run/program.log" 2>&1 &
program_pid=$!

wait_for "the main window" 20 has_window Almarion
main=$(visible_window Almarion)
# The start-up has finished once the viewer lookup has asked xdg-mime.
wait_for "the viewer lookup" 20 test -s "$run/mime.log"
[ -f "$temp_folder/Test.pdf" ] || fail "no probe document"
sleep 0.5
shot main "$main"

# "Crea calendario pdf": 72, 440, 177 x 41 in the window.
xdotool mousemove --window "$main" 160 460 click 1
wait_for "the calendar handed to xdg-open" 60 grep -qxF "$calendar" "$run/opened.log"
qpdf --check "$calendar" >/dev/null || fail "qpdf rejects $calendar"
# Nothing printed and no events file: the print service's libraries and libical never loaded.
! grep -Eq '/(libcups|libical)\.so' "/proc/$program_pid/maps" ||
  fail "the window has loaded libcups or libical"
pages=$(pdfinfo "$calendar" | awk '/^Pages:/ {print $2}')
[ "$pages" = 12 ] || fail "the calendar has $pages pages, not 12"
wait_for "the stand-in viewer" 10 test -s "$run/viewer.pid"
viewer=$(cat "$run/viewer.pid")
kill -0 "$viewer" 2>/dev/null || fail "the stand-in viewer is not running"

# The help button: 336, 440, 41 x 41.
xdotool mousemove --window "$main" 356 460 click 1
wait_for "the help page handed to xdg-open" 10 grep -qxF "$help_page" "$run/opened.log"
cmp -s "$help_page" "$here/../../resources/Turno_Guida.htm" || fail "the help page differs"

# The information window: 392, 440, 41 x 41; Esc closes it.
xdotool mousemove --window "$main" 412 460 click 1
wait_for "the information window" 10 has_window 'Informazioni su...'
about=$(visible_window 'Informazioni su...')
sleep 0.3
shot about "$about"
# The window goes at the key press, so sending the key release may fail: the checks below
# tell whether the key worked.
xdotool key --window "$about" Escape 2>/dev/null || true
wait_for "the information window to close" 10 has_no_window 'Informazioni su...'

# A second start tells that the program runs already, and ends after OK.
"$program" >"$run/second.log" 2>&1 &
second=$!
wait_for "the second start's message" 20 has_windows Almarion 2
message=$(xdotool search --onlyvisible --name '^Almarion$' | grep -vx "$main" | head -n 1)
sleep 0.3
shot second-start "$message"
xdotool key --window "$message" Return 2>/dev/null || true
wait_for "the second start to end" 10 bash -c "! kill -0 $second 2>/dev/null"
wait "$second" || fail "the second start ended with status $?"

# Closing the window ends the viewer that shows the calendar and deletes the help page.
kill -0 "$viewer" 2>/dev/null || fail "the stand-in viewer ended before the window closed"
python3 "$here/close_window.py" "$main"
wait_for "the program to end" 20 bash -c "! kill -0 $program_pid 2>/dev/null"
status=0
wait "$program_pid" || status=$?
program_pid=
[ "$status" = 0 ] || fail "the program ended with status $status"
wait_for "the viewer to end" 10 bash -c "! kill -0 $viewer 2>/dev/null"
[ ! -e "$help_page" ] || fail "the help page is still there"
[ -f "$temp_folder/Test.pdf" ] || fail "the probe document is gone"
[ -f "$calendar" ] || fail "the calendar is gone"

echo "1 passed, 0 failed"
