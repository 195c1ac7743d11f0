// A whole calendar written into a folder of 50,000 files against the same calendar written
// into an empty folder, alternately, in CPU time: what the writer's look for work files left
// by killed runs adds in a crowded folder. The crowded folder is made once under $TMPDIR and
// kept for the next run.
//
//   build/bench/almarion_bench --benchmark_filter=Folder

#include "Vazozodora.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kCrowdedFiles = 50000;
constexpr double kTarget = 1.10;

// The folder of `files` empty files f00000, f00001, ...: made when its last file is missing.
bool MakeCrowdedFolder(const fs::path& folder, int files) {
    fs::create_directories(folder);
    char name[16];
    std::snprintf(name, sizeof name, "f%05d", files - 1);
    if (fs::exists(folder / name)) {
        return true;
    }
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        return false;
    }
    for (int i = 0; i < files; ++i) {
        std::snprintf(name, sizeof name, "f%05d", i);
        const int fd = ::openat(dir, name, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
        }
    }
    ::close(dir);
    return fs::exists(folder / name);
}

double ProcessCpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The CPU time of writing the 2008 calendar, every option on, into `folder`; negative when it
// was not written.
double TimedCalendar(const fs::path& folder) {
    CalendarJobEnvironment environment;
    environment.outputFolder = folder.string() + "/";
    CalendarOptions options = EveryOption();
    const double start = ProcessCpuSeconds();
    const CalendarJobResult result = CreateCalendar(2008, options, environment);
    const double spent = ProcessCpuSeconds() - start;
    return result.written ? spent : -1;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void BM_CalendarIntoCrowdedFolder(benchmark::State& state) {
    const fs::path root = BenchFolder("almarion-bench-folders");
    const fs::path crowded = root / "crowded";
    const fs::path empty = root / "empty";
    fs::remove_all(empty);
    fs::create_directories(empty);
    if (!MakeCrowdedFolder(crowded, kCrowdedFiles)) {
        state.SkipWithError("cannot make the folder of 50,000 files");
        return;
    }
    std::vector<double> emptyTimes;
    std::vector<double> crowdedTimes;
    for (auto _ : state) {
        const double inEmpty = TimedCalendar(empty);
        const double inCrowded = TimedCalendar(crowded);
        if (inEmpty < 0 || inCrowded < 0) {
            state.SkipWithError("the calendar was not written");
            break;
        }
        emptyTimes.push_back(inEmpty);
        crowdedTimes.push_back(inCrowded);
        state.SetIterationTime(inEmpty + inCrowded);
    }
    fs::remove(crowded / "Almarion.pdf");
    fs::remove_all(empty);
    if (emptyTimes.empty()) {
        return;
    }
    const double ratio = Median(crowdedTimes) / Median(emptyTimes);
    char label[128];
    std::snprintf(label, sizeof label,
                  "calendar into a folder of 50,000 files / empty folder: %.2f (target ≤ %.2f)",
                  ratio, kTarget);
    state.SetLabel(label);
    state.counters["ratio"] = ratio;
    state.counters["target"] = kTarget;
    state.counters["empty_ms"] = Median(emptyTimes) * 1000;
    state.counters["crowded_ms"] = Median(crowdedTimes) * 1000;
}
BENCHMARK(BM_CalendarIntoCrowdedFolder)
    ->Iterations(41)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
