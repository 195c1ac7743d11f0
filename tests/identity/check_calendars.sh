#!/usr/bin/env bash
# Writes every calendar of calendars.tsv with almarion-cli and compares its SHA-256 with the
# table, so that a change of the code that moves a single byte of a calendar shows here.
#   check_calendars.sh <almarion-cli> <work folder>            compare
#   check_calendars.sh <almarion-cli> <work folder> --record   rewrite the table's sums
# Each line of the table: a name, the tool's arguments (the output file is added), the sum.
# The arguments may name the files of this folder (Turno.txt, Eventi.ics ...): the tool runs
# in a copy of it. The runs are reproducible: SOURCE_DATE_EPOCH, TZ and the locale are fixed,
# and the configuration folder is empty, so no usual shift or events file is read.
set -euo pipefail

cli=$(realpath "$1")
work=$2
mode=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
table=$here/calendars.tsv

rm -rf "$work"
mkdir -p "$work/files" "$work/config" "$work/tmp"
chmod 700 "$work/tmp"
cp "$here"/*.txt "$here"/*.ics "$work/files/"

export SOURCE_DATE_EPOCH=1800000000 TZ=Europe/Rome LC_ALL=C.UTF-8
export HOME=$work/config XDG_CONFIG_HOME=$work/config TMPDIR=$work/tmp

failures=0
recorded=()
while IFS=$'\t' read -r name arguments expected; do
    if [ -z "$name" ] || [ "${name:0:1}" = "#" ]; then
        recorded+=("$name${arguments:+$'\t'$arguments}${expected:+$'\t'$expected}")
        continue
    fi
    read -r -a args <<<"$arguments"
    case " $arguments " in
    *" --ics "*) output=() ;;            # the arguments name the iCalendar file
    *) output=(-o "$work/files/$name.pdf") ;;
    esac
    if ! (cd "$work/files" && "$cli" "${args[@]}" "${output[@]}" >"$work/$name.out" 2>"$work/$name.err"); then
        echo "$name: almarion-cli ${arguments} failed:" >&2
        cat "$work/$name.err" >&2
        failures=$((failures + 1))
        recorded+=("$name"$'\t'"$arguments"$'\t'"$expected")
        continue
    fi
    if [ ${#output[@]} -gt 0 ]; then
        written=$work/files/$name.pdf
    else
        written=$(cd "$work/files" && realpath "$(sed -n 1p "$work/$name.out")")
    fi
    sum=$(sha256sum "$written" | cut -d' ' -f1)
    recorded+=("$name"$'\t'"$arguments"$'\t'"$sum")
    if [ "$mode" != --record ] && [ "$sum" != "$expected" ]; then
        echo "$name: almarion-cli ${arguments}: the file differs from the recorded one" >&2
        echo "  expected $expected" >&2
        echo "  written  $sum ($written)" >&2
        failures=$((failures + 1))
    fi
done <"$table"

if [ "$mode" = --record ]; then
    printf '%s\n' "${recorded[@]}" >"$table.new"
    mv "$table.new" "$table"
    echo "recorded ${#recorded[@]} lines in $table"
fi
if [ "$failures" -gt 0 ]; then
    echo "$failures calendars differ or were not written" >&2
    exit 1
fi
echo "every calendar is as recorded"
