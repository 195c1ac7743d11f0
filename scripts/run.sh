#!/usr/bin/env bash
# Starts the program from the build folder: the window when a display is available,
# otherwise the command-line tool, which writes this year's calendar.
set -euo pipefail
build=${1:-build}

if [ -x "$build/ui/almarion" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  exec "$build/ui/almarion"
fi

if [ -x "$build/cli/almarion-cli" ]; then
  "$build/cli/almarion-cli"
  if [ -x "$build/ui/almarion" ]; then
    echo "Nessuno schermo disponibile: per la finestra avviare $build/ui/almarion da una sessione grafica."
  fi
  exit 0
fi

echo "Il programma non è ancora stato costruito in $build." >&2
exit 1
