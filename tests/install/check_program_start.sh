#!/usr/bin/env bash
# The window program before any window, as scripts and people start it: --help and --version
# (with the licence) on standard output, a full standard output reported, no display (none
# set, or one that is not there) told in Italian with status 1 instead of the toolkit's abort,
# in any language.
# Under Xvfb, with a German locale and a configuration folder that cannot exist, it still
# opens its window.
#
#   check_program_start.sh PROGRAM WORK-FOLDER
set -euo pipefail
program=$(realpath "$1")
work=$2
here=$(cd "$(dirname "$0")" && pwd)

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

rm -rf "$work"
mkdir -p "$work/tmp"
work=$(realpath "$work")

for option in --help -h; do
  out=$("$program" "$option") || fail "$option exit status $?"
  grep -q '^Uso: almarion \[OPZIONI\]' <<<"$out" || fail "$option: $out"
done
# The version, then the licence.
version=$("$program" --version) || fail "--version exit status $?"
head -n 1 <<<"$version" | grep -Eqx 'almarion \(Almarion\) [0-9]+\.[0-9]+\.[0-9]+' ||
  fail "--version: $version"
grep -q '^Licenza GPLv3+: GNU GPL versione 3 o successiva' <<<"$version" ||
  fail "--version states no licence: $version"
if [ -w /dev/full ]; then
  status=0
  "$program" --help >/dev/full 2>/dev/null || status=$?
  [ "$status" -eq 1 ] || fail "--help into a full standard output gave status $status"
fi

# No display: not set, set to a display that does not exist; in three languages.
for lang in it_IT.UTF-8 C de_DE.UTF-8; do
  for display in "" ":97"; do
    status=0
    env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$display" LANG="$lang" LC_ALL= \
      TMPDIR="$work/tmp" "$program" >"$work/out" 2>"$work/err" || status=$?
    [ "$status" -eq 1 ] || fail "without a display ($lang, '$display'): status $status"
    grep -q 'nessuno schermo disponibile' "$work/err" ||
      fail "without a display ($lang, '$display'): $(cat "$work/err")"
  done
done

# A display socket that answers but is no X server: the toolkit gives up, and the program
# says so in the same words instead of aborting.
display_number=$((200 + $$ % 500))
python3 - "$display_number" <<'LISTEN' &
import socket, sys
server = socket.socket(socket.AF_UNIX)
server.bind("\0/tmp/.X11-unix/X" + sys.argv[1])
server.listen(8)
server.settimeout(30)
try:
    while True:
        connection, _ = server.accept()
        connection.close()
except OSError:
    pass
LISTEN
listener=$!
sleep 0.5
status=0
env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=":$display_number" TMPDIR="$work/tmp" \
  "$program" >"$work/out" 2>"$work/err" || status=$?
kill "$listener" 2>/dev/null || true
wait "$listener" 2>/dev/null || true
[ "$status" -eq 1 ] || fail "with a display that is no X server: status $status"
grep -q 'nessuno schermo disponibile' "$work/err" || fail "no X server: $(cat "$work/err")"

# A display, a German locale, a configuration folder that is a file.
if command -v xvfb-run >/dev/null && command -v xdotool >/dev/null; then
  touch "$work/not-a-folder"
  LANG=de_DE.UTF-8 xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" \
    bash "$here/window_appears.sh" "$program" "$work" /bin/true "$work/not-a-folder/config" ||
    fail "the window did not open with LANG=de_DE.UTF-8 and an impossible configuration folder"
fi
echo "start without a window, without a display and in other languages as expected"
