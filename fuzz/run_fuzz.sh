#!/usr/bin/env bash
# Runs a fuzz target for a bounded time on a copy of its corpus; what it finds goes to
# WORK-FOLDER/artifacts. Exit 77 (skipped) when the target was not built because no clang
# with libFuzzer is installed (build_fuzzers.sh).
#   run_fuzz.sh TARGET CORPUS-FOLDER WORK-FOLDER [SECONDS] [MAX-LEN]
set -euo pipefail

program=$1
corpus=$2
work=$3
seconds=${4:-60}
maxlen=${5:-4096}

if [ ! -x "$program" ]; then
    echo "$program not built (no clang with libFuzzer): fuzz test skipped"
    exit 77
fi

# The fuzzer adds what it finds to the first corpus folder: a copy, never the repository.
rm -rf "$work"
mkdir -p "$work/corpus" "$work/artifacts"
cp "$corpus"/* "$work/corpus/"

cd "$work"
"$program" -max_total_time="$seconds" -max_len="$maxlen" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$work/artifacts/" -print_final_stats=1 corpus
