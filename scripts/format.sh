#!/usr/bin/env bash
# Formats every C++ source of the source folders with the repository's .clang-format, or with
# --check only says which files are not formatted (exit status 1 if any is).
#   format.sh [--check] [CLANG-FORMAT]
set -euo pipefail
cd "$(dirname "$0")/.."

mode=-i
if [ "${1:-}" = "--check" ]; then
    mode="--dry-run --Werror"
    shift
fi
clang_format=${1:-clang-format}

folders=(pdf astro calendar app ui cli events tests bench fuzz)
if ! find "${folders[@]}" \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z |
    xargs -0 "$clang_format" $mode; then
    [ "$mode" = -i ] || echo "the files above are not formatted: make format" >&2
    exit 1
fi
