#!/usr/bin/env bash
# Configures the project with clang and ALMARION_FUZZ in TREE and builds its two fuzz targets,
# ShiftCycleFuzz and EventsImportFuzz. Exit 77 (skipped) when no clang that links libFuzzer
# targets is installed (clang and libclang-rt-dev, scripts/install-deps.sh); TREE is then
# removed, so that no old target is run.
#   build_fuzzers.sh CMAKE SOURCE-FOLDER TREE
set -euo pipefail

cmake=$1
src=$2
tree=$3

skip() {
    rm -rf "$tree"
    echo "$*: fuzz targets not built"
    exit 77
}

cc=
cxx=
for suffix in "" -19 -18 -17 -16 -15 -14; do
    if command -v "clang++$suffix" >/dev/null 2>&1 && command -v "clang$suffix" >/dev/null 2>&1; then
        cc=$(command -v "clang$suffix")
        cxx=$(command -v "clang++$suffix")
        break
    fi
done
[ -n "$cxx" ] || skip "clang not found"

# A compiler without the libFuzzer runtime cannot link any target.
mkdir -p "$tree/probe"
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
    >"$tree/probe/probe.cpp"
"$cxx" -fsanitize=fuzzer,address,undefined "$tree/probe/probe.cpp" -o "$tree/probe/probe" \
    >/dev/null 2>&1 || skip "$cxx cannot link libFuzzer targets"

# -O1 -g: fast enough to fuzz, and the sanitizers' reports name the lines.
"$cmake" -S "$src" -B "$tree" -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG="-g -O1" -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
    -DBUILD_TESTING=OFF -DALMARION_FUZZ=ON
"$cmake" --build "$tree" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" \
    --target ShiftCycleFuzz EventsImportFuzz
