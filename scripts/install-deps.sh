#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Only packages that are absent are installed, so a second run is quick.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev ccache
  libhowardhinnant-date-dev tzdata
  clang libclang-rt-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-pdf-dev qt6-translations-l10n
  cups printer-driver-cups-pdf libcups2-dev
  fonts-liberation
  qpdf poppler-utils
  libical-dev python3-icalendar calcurse
  python3 python3-dateutil python3-pil python3-ephem
  xvfb xauth xdotool x11-apps
  xdg-utils
  desktop-file-utils appstream man-db lintian dpkg-dev fakeroot file
)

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
