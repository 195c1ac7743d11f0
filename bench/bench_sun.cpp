// The sun box's texts of a whole year computed for a place (36 days, sunrise and sunset,
// each converted to the local time of Europe/Rome), alone.
//
//   build/bench/almarion_bench --benchmark_filter=Sun

#include "PlaceSunTimes.h"
#include "SunRiseSet.h"

#include <benchmark/benchmark.h>

namespace {

void BM_SunTimesForPlaceWholeYear(benchmark::State& state) {
    const auto milan = FindBuiltInPlace("Milano");
    if (!milan) {
        state.SkipWithError("no built-in Milano");
        return;
    }
    for (auto _ : state) {
        for (unsigned month = 1; month <= 12; ++month) {
            benchmark::DoNotOptimize(SunTimesForPlace(2008, month, *milan));
        }
    }
}
BENCHMARK(BM_SunTimesForPlaceWholeYear)->Unit(benchmark::kMicrosecond);

// One day's sunrise and sunset, without the time zone.
void BM_SunriseSunsetOneDay(benchmark::State& state) {
    const SunInstant noon{std::chrono::sys_days{std::chrono::year{2008} / 6 / 21} +
                          std::chrono::hours{10}};
    for (auto _ : state) {
        benchmark::DoNotOptimize(SunriseSunset(noon, 45.4642, 9.19));
    }
}
BENCHMARK(BM_SunriseSunsetOneDay);

} // namespace
