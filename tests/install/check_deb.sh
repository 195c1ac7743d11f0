#!/usr/bin/env bash
# Builds the Debian package from the build folder (as make deb does, but into WORK-FOLDER),
# checks it with lintian (no errors), that it runs no maintainer script (the modules lie
# where no library search looks: nothing for ldconfig to do) and compares its files with a
# DESTDIR install.
#
#   check_deb.sh BUILD-DIR WORK-FOLDER
set -euo pipefail
build=$(realpath "$1")
work=$2

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

for tool in cpack dpkg-deb dpkg-shlibdeps lintian; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh)"
done

rm -rf "$work"
mkdir -p "$work/pkg"
work=$(realpath "$work")
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack"; }
debs=("$work"/pkg/almarion_*_amd64.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no almarion_<version>_amd64.deb made"
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)
[ "$(basename "$deb")" = "almarion_${version}_amd64.deb" ] || fail "file name $(basename "$deb")"

for field in Description Section Priority Maintainer Depends; do
  [ -n "$(dpkg-deb -f "$deb" "$field")" ] || fail "control field $field is empty"
done
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || fail "Depends lacks the Qt libraries"
# The modules' libraries, which the programs no longer link themselves.
for library in libcups2 libical3; do
  dpkg-deb -f "$deb" Depends | grep -q "$library" || fail "Depends lacks $library (the modules')"
done

dpkg-deb --ctrl-tarfile "$deb" | tar -t >"$work/control-files.txt"
! grep -Eq '(postinst|postrm|preinst|prerm)$' "$work/control-files.txt" ||
  fail "the package runs maintainer scripts: $(tr '\n' ' ' <"$work/control-files.txt")"

lintian --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1 || true
cat "$work/lintian.txt"
if grep -q '^E:' "$work/lintian.txt"; then
  fail "lintian reports errors"
fi

DESTDIR=$work/root cmake --install "$build" --prefix /usr >/dev/null
diff <(cd "$work/root" && find . -type f -o -type l | sed 's|^\./|/|' | sort) \
  <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./|/|' | sort) ||
  fail "the package's files differ from the install tree"
echo "package $(basename "$deb") built, lintian without errors, files as installed"
