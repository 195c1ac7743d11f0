#!/usr/bin/env bash
# Installs the Debian packages the project needs. Only packages that are absent are
# installed, so a second run is quick.
#   install-deps.sh run    what configuring the build folder, building and running the two
#                          programs need (make run)
#   install-deps.sh [all]  that and what the tests, the fuzzers, the format check and the
#                          Debian package need (make test)
set -euo pipefail

set_name=${1:-all}

# Configuring build/ finds the test frameworks too (GoogleTest, Google Benchmark), so they
# belong here although only the tests use them; Python writes the saints' table at build
# time.
run_packages=(
  build-essential cmake pkg-config ccache
  googletest libgtest-dev libgmock-dev libbenchmark-dev python3
  libhowardhinnant-date-dev tzdata
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-pdf-dev qt6-translations-l10n
  libcups2-dev libical-dev
  fonts-liberation xdg-utils
)
test_packages=(
  clang libclang-rt-dev clang-format
  cups printer-driver-cups-pdf
  qpdf poppler-utils libhpdf-dev ghostscript nettle-dev
  python3-icalendar calcurse
  python3-dateutil python3-pil python3-ephem
  xvfb xauth xdotool x11-apps
  desktop-file-utils appstream man-db lintian dpkg-dev fakeroot file
)

case "$set_name" in
run) packages=("${run_packages[@]}") ;;
all) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
*)
  echo "Uso: $0 [run|all]" >&2
  exit 2
  ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO=sudo
  else
    echo "Mancano i pacchetti: ${missing[*]}; servono i permessi di root per installarli." >&2
    exit 1
  fi
else
  SUDO=
fi

echo "Installazione dei pacchetti mancanti: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
