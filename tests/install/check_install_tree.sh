#!/usr/bin/env bash
# Installs the build into a DESTDIR with prefix /usr and checks what a desktop needs of it:
# every file in its place, the menu entry and the AppStream metadata valid, both manual
# pages rendered without warnings, the icons at their sizes, the completion usable, and the
# modules found by the installed tool only when it needs them.
#
#   ALMARION_MODULE_INSTALL_DIR=lib/... check_install_tree.sh BUILD-DIR WORK-FOLDER
set -euo pipefail
build=$1
work=$2
id=org.example.Almarion
modules=${ALMARION_MODULE_INSTALL_DIR:?the modules folder below the prefix}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

for tool in desktop-file-validate appstreamcli man file python3; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh)"
done

rm -rf "$work"
mkdir -p "$work"
root=$work/root
DESTDIR=$root cmake --install "$build" --prefix /usr >"$work/install.log"

expected=(
  usr/bin/almarion
  usr/bin/almarion-cli
  usr/$modules/almarion-print.so
  usr/$modules/almarion-events.so
  usr/share/applications/$id.desktop
  usr/share/metainfo/$id.metainfo.xml
  usr/share/icons/hicolor/scalable/apps/$id.svg
  usr/share/man/man1/almarion.1.gz
  usr/share/man/man1/almarion-cli.1.gz
  usr/share/bash-completion/completions/almarion-cli
  usr/share/doc/almarion/copyright
  usr/share/doc/almarion/changelog.gz
)
for size in 16 24 32 48 64 128 256; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done
for f in "${expected[@]}"; do
  [ -f "$root/$f" ] || fail "not installed: /$f"
done
for f in usr/bin/almarion usr/bin/almarion-cli; do
  [ -x "$root/$f" ] || fail "not executable: /$f"
done
# Nothing else: the install tree holds exactly the expected files.
extra=$(cd "$root" && find . -type f | sed 's|^\./||' | sort |
  comm -23 - <(printf '%s\n' "${expected[@]}" | sort))
[ -z "$extra" ] || fail "unexpected installed files: $extra"

for size in 16 24 32 48 64 128 256; do
  file "$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png" |
    grep -q "PNG image data, $size x $size," || fail "icon ${size}x${size} has another size"
done
python3 -c 'import sys, xml.dom.minidom as m; m.parse(sys.argv[1])' \
  "$root/usr/share/icons/hicolor/scalable/apps/$id.svg" || fail "the SVG icon is not XML"

desktop-file-validate "$root/usr/share/applications/$id.desktop" || fail "desktop entry"
grep -qx "Exec=almarion" "$root/usr/share/applications/$id.desktop" || fail "Exec="
grep -qx "Icon=$id" "$root/usr/share/applications/$id.desktop" || fail "Icon="
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" ||
  fail "AppStream metadata"
# The licence, the same everywhere: GPL-3.0-or-later.
grep -q '<project_license>GPL-3.0-or-later</project_license>' \
  "$root/usr/share/metainfo/$id.metainfo.xml" || fail "AppStream project_license"
grep -qx 'License: GPL-3+' "$root/usr/share/doc/almarion/copyright" || fail "copyright licence"
grep -q '/usr/share/common-licenses/GPL-3' "$root/usr/share/doc/almarion/copyright" ||
  fail "the copyright file does not point to /usr/share/common-licenses/GPL-3"

for page in almarion almarion-cli; do
  warnings=$(MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/$page.1.gz" 2>&1 >"$work/$page.txt")
  [ -z "$warnings" ] || fail "man $page: $warnings"
  grep -q "^NOME" "$work/$page.txt" || fail "man $page has no NOME section"
done

completion=$root/usr/share/bash-completion/completions/almarion-cli
bash -n "$completion" || fail "completion is not valid bash"
offered=$(bash -c 'source "$1"; COMP_WORDS=(almarion-cli --no-ep); COMP_CWORD=1; _almarion_cli
  printf "%s\n" "${COMPREPLY[@]}"' _ "$completion")
[ "$offered" = "--no-ephemerides" ] || fail "completion of --no-ep gave: $offered"
# Place names come from the installed tool itself, quoted for the shell.
offered=$(bash -c 'source "$1"; COMP_WORDS=("$2" --luogo Reggio); COMP_CWORD=2; _almarion_cli
  printf "%s\n" "${COMPREPLY[@]}"' _ "$completion" "$root/usr/bin/almarion-cli")
[ "$offered" = "Reggio\ Calabria
Reggio\ Emilia" ] || fail "completion of --luogo Reggio gave: $offered"
# The installed tool finds its modules from its own folder, and a plain calendar loads
# neither the print service's libraries nor libical.
for module in almarion-print almarion-events; do
  file "$root/usr/$modules/$module.so" | grep -q 'ELF 64-bit LSB shared object' ||
    fail "$module.so is not a shared object"
done
mkdir -p "$work/home"
HOME=$work/home XDG_CONFIG_HOME=$work/home/.config LD_DEBUG=files \
  "$root/usr/bin/almarion-cli" -o "$work/plain.pdf" 2027 >/dev/null 2>"$work/plain.err" ||
  fail "the installed almarion-cli failed: $(cat "$work/plain.err")"
! grep -Eq 'file=(libcups|libical|/.*almarion-(print|events)|/proc/self/fd/)' "$work/plain.err" ||
  fail "a plain calendar loads the print service or libical"
HOME=$work/home XDG_CONFIG_HOME=$work/home/.config LD_DEBUG=files \
  "$root/usr/bin/almarion-cli" --ics "$work/year.ics" 2027 >/dev/null 2>"$work/ics.err" ||
  fail "the installed almarion-cli --ics failed: $(grep -v '^ *[0-9]*:' "$work/ics.err")"
# The module is loaded through the descriptor it was checked on; libical comes with it.
grep -Eq 'file=/proc/self/fd/[0-9]+ ' "$work/ics.err" && grep -q 'file=libical' "$work/ics.err" ||
  fail "--ics did not use the installed events module"
grep -q '^BEGIN:VCALENDAR' "$work/year.ics" || fail "--ics wrote no iCalendar file"
echo "install tree complete and valid"
