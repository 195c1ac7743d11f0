#!/usr/bin/env bash
# Installs the Debian package on this machine with apt-get, uses both installed programs as a
# person would (the calendar tool from a script, the window started the way the menu starts
# it, from the folder /, under Xvfb), then removes the package and checks that nothing of it
# is left. Needs root; skipped (77) otherwise, or when an almarion package is already
# installed (it is not ours to replace).
#
#   check_package_install.sh BUILD-DIR WORK-FOLDER SCREENSHOT-TOOL
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "$1")
work=$2
shooter=$(realpath "$3")

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

if [ "$(id -u)" -ne 0 ]; then
  echo "not root: skipped"
  exit 77
fi
for tool in apt-get xvfb-run xdotool qpdf; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: skipped"; exit 77; }
done
if dpkg-query -W -f='${Status}' almarion 2>/dev/null | grep -q 'install ok installed'; then
  echo "an almarion package is already installed: skipped"
  exit 77
fi

rm -rf "$work"
mkdir -p "$work/pkg" "$work/home" "$work/tmp"
work=$(realpath "$work")
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/pkg/almarion_*_amd64.deb)
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./|/|')

remove() {
  apt-get -o DPkg::Lock::Timeout=300 remove --purge -y -qq almarion >"$work/remove.log" 2>&1
}
trap 'remove || true' EXIT

export DEBIAN_FRONTEND=noninteractive
apt-get -o DPkg::Lock::Timeout=300 install -y -qq "$deb" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "apt-get install"; }
for f in $files; do
  [ -e "$f" ] || fail "installed package lacks $f"
done

# The calendar tool, as a script would use it.
HOME=$work/home TMPDIR=$work/tmp /usr/bin/almarion-cli -o "$work/x.pdf" 2027 >"$work/cli.out" ||
  fail "almarion-cli failed"
qpdf --check "$work/x.pdf" >"$work/qpdf.txt" || fail "qpdf --check: $(cat "$work/qpdf.txt")"
# The year's export, through the events module.
HOME=$work/home TMPDIR=$work/tmp /usr/bin/almarion-cli --ics "$work/x.ics" 2027 ||
  fail "almarion-cli --ics failed"
grep -q '^BEGIN:VCALENDAR' "$work/x.ics" || fail "almarion-cli --ics wrote no iCalendar file"
[ "$(man -w almarion-cli)" = /usr/share/man/man1/almarion-cli.1.gz ] || fail "man -w almarion-cli"
/usr/bin/almarion --version | grep -q '^almarion (Almarion) ' || fail "almarion --version"

# The window, started with the menu entry's command from the folder /.
exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/org.example.Almarion.desktop)
xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" \
  bash "$here/window_appears.sh" "$exec_line" "$work" "$shooter" || fail "the window"

remove || { cat "$work/remove.log"; fail "apt-get remove"; }
trap - EXIT
[ ! -e /usr/bin/almarion ] || fail "/usr/bin/almarion is still there"
for f in $files; do
  [ ! -e "$f" ] || fail "left behind after removal: $f"
done
echo "package installed, used and removed without leftovers"
