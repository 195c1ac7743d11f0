#!/usr/bin/env bash
# Under a running X server: starts COMMAND from the folder / with a fresh home (and the given
# configuration folder), waits for the window titled "Almarion", takes its picture
# (WORK-FOLDER/window.png) and ends the program.
#
#   window_appears.sh COMMAND WORK-FOLDER SCREENSHOT-TOOL [CONFIG-FOLDER]
set -euo pipefail
command=$1
work=$2
shooter=$3
config=${4:-$work/home/.config}
mkdir -p "$work/home" "$work/tmp"

(cd / && exec env HOME="$work/home" TMPDIR="$work/tmp" XDG_CONFIG_HOME="$config" \
  $command >"$work/window.log" 2>&1) &
pid=$!
window=
for _ in $(seq 1 200); do
  window=$(xdotool search --onlyvisible --name '^Almarion$' 2>/dev/null | head -n 1) || true
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$window" ]; then
  cat "$work/window.log" >&2
  kill "$pid" 2>/dev/null || true
  echo "no window titled Almarion appeared" >&2
  exit 1
fi
sleep 1.5 # the start-up pause of the viewer lookup
"$shooter" "$work/window.png" "$window" >/dev/null 2>&1 || true
xdotool windowclose "$window" 2>/dev/null || kill "$pid"
for _ in $(seq 1 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
