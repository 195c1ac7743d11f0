// A whole calendar with every option on, written to a file in the temporary folder, beside a
// plain buffered write of the same number of bytes to the same folder.
//
//   build/bench/almarion_bench --benchmark_filter=Calendar

#include "PlainWrite.h"

#include "Vazozodora.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

// Writes the 2008 calendar (a leap year) and returns its size; no viewer. With `place`, the
// sun box has that place's computed times instead of the fixed table.
std::uintmax_t WriteCalendar(const fs::path& folder,
                             const std::optional<SunPlace>& place = std::nullopt) {
    CalendarJobEnvironment environment;
    environment.place = place;
    environment.outputFolder = folder.string() + "/";
    environment.shiftFile = (folder / "Turno.txt").string();
    CalendarOptions options = EveryOption();
    const CalendarJobResult result = CreateCalendar(2008, options, environment);
    return result.written ? fs::file_size(result.outputPath) : 0;
}

void BM_CalendarWholeYear(benchmark::State& state) {
    const fs::path folder = BenchFolder("almarion-bench-calendar");
    std::ofstream(folder / "Turno.txt") << "5;M;P;P;S;R;M;M;S;P;S;D;M;M;P;P;R;D;D;D;D;D;S;R;";
    std::uintmax_t size = 0;
    for (auto _ : state) {
        size = WriteCalendar(folder);
    }
    if (size == 0) {
        state.SkipWithError("the calendar was not written");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    state.counters["bytes"] = static_cast<double>(size);
    fs::remove_all(folder);
}
BENCHMARK(BM_CalendarWholeYear)->Unit(benchmark::kMicrosecond);

// The same calendar with Milan's sunrise and sunset computed for the sun box: the difference
// from BM_CalendarWholeYear is what the computation adds to a whole calendar.
void BM_CalendarWholeYearAtAPlace(benchmark::State& state) {
    const fs::path folder = BenchFolder("almarion-bench-calendar");
    std::ofstream(folder / "Turno.txt") << "5;M;P;P;S;R;M;M;S;P;S;D;M;M;P;P;R;D;D;D;D;D;S;R;";
    const std::optional<SunPlace> milan = FindBuiltInPlace("Milano");
    std::uintmax_t size = 0;
    for (auto _ : state) {
        size = WriteCalendar(folder, milan);
    }
    if (size == 0 || !milan) {
        state.SkipWithError("the calendar was not written");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    state.counters["bytes"] = static_cast<double>(size);
    fs::remove_all(folder);
}
BENCHMARK(BM_CalendarWholeYearAtAPlace)->Unit(benchmark::kMicrosecond);

// The floor: the calendar's number of bytes through a plain buffered stdio write.
void BM_CalendarPlainWriteSameBytes(benchmark::State& state) {
    const fs::path folder = BenchFolder("almarion-bench-calendar");
    std::ofstream(folder / "Turno.txt") << "5;M;P;P;S;R;M;M;S;P;S;D;M;M;P;P;R;D;D;D;D;D;S;R;";
    const std::uintmax_t size = WriteCalendar(folder);
    const std::string file = (folder / "plain.bin").string();
    for (auto _ : state) {
        if (!WritePlainFile(file, size, 32)) { // about the length of a calendar content line
            state.SkipWithError("cannot write the plain file");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    state.counters["bytes"] = static_cast<double>(size);
    fs::remove_all(folder);
}
BENCHMARK(BM_CalendarPlainWriteSameBytes)->Unit(benchmark::kMicrosecond);

} // namespace
