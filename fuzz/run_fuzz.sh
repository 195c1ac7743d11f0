#!/usr/bin/env bash
# Builds a fuzz target with clang and runs it for a bounded time on a copy of the
# repository's corpus. Exit 77 (skipped) when no clang with libFuzzer is available.
#   run_fuzz.sh <source folder> <work folder> [seconds] [target]
# target: shift (the shift-file parser, the default) or events (the iCalendar import).
set -euo pipefail

src=$1
work=$2
seconds=${3:-60}
target=${4:-shift}

cxx=
for candidate in clang++ clang++-19 clang++-18 clang++-17 clang++-16 clang++-15 clang++-14; do
    if command -v "$candidate" >/dev/null 2>&1; then
        cxx=$candidate
        break
    fi
done
if [ -z "$cxx" ]; then
    echo "clang++ not found: fuzz test skipped"
    exit 77
fi

mkdir -p "$work"
flags=(-std=c++20 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -O1 -g)

# A compiler without the libFuzzer runtime (libclang-rt-dev) cannot link any target.
probe="$work/probe.cpp"
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
    >"$probe"
if ! "$cxx" "${flags[@]}" "$probe" -o "$work/probe" >/dev/null 2>&1; then
    echo "$cxx cannot link libFuzzer targets: fuzz test skipped"
    exit 77
fi

case "$target" in
shift)
    program=ShiftCycleFuzz
    maxlen=4096
    "$cxx" "${flags[@]}" -I"$src/calendar" -I"$src/pdf" \
        "$src/fuzz/ShiftCycleFuzz.cpp" "$src/calendar/ShiftCycle.cpp" "$src/pdf/Windows1252.cpp" \
        -o "$work/$program"
    ;;
events)
    program=EventsImportFuzz
    maxlen=16384
    "$cxx" "${flags[@]}" -I"$src/events" -I"$src/calendar" -I"$src/pdf" \
        "$src/fuzz/EventsImportFuzz.cpp" "$src/events/EventsImport.cpp" \
        "$src/calendar/DayEvents.cpp" "$src/calendar/LocalTime.cpp" \
        "$src/calendar/ZoneFileCheck.cpp" "$src/pdf/Windows1252.cpp" "$src/pdf/MessageHook.cpp" \
        $(pkg-config --cflags --libs libical) -ldate-tz -o "$work/$program"
    ;;
*)
    echo "unknown fuzz target: $target" >&2
    exit 2
    ;;
esac

# The fuzzer adds what it finds to the first corpus folder: a copy, never the repository.
rm -rf "$work/corpus"
mkdir -p "$work/corpus" "$work/artifacts"
cp "$src/fuzz/corpus/$target/"* "$work/corpus/"

cd "$work"
"./$program" -max_total_time="$seconds" -max_len="$maxlen" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$work/artifacts/" -print_final_stats=1 corpus
