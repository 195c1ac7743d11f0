// The sun box's texts of a whole year computed for a place (36 days, sunrise and sunset,
// each converted to the local time of Europe/Rome), alone; and one local-time question.
//
//   build/bench/almarion_bench --benchmark_filter='Sun|LocalTime'

#include "LocalTime.h"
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

// The offset of Europe/Rome at one instant of the year given: 2027 is answered from the zone
// file's table, 2100 (after the table's last transition, in 2037) from the rule at the
// file's end.
void BM_LocalTimeAt(benchmark::State& state) {
    const std::chrono::sys_seconds instant{
        std::chrono::sys_days{std::chrono::year{static_cast<int>(state.range(0))} / 6 / 21}};
    for (auto _ : state) {
        benchmark::DoNotOptimize(LocalTimeAt(kItalianTimeZone, instant));
    }
}
BENCHMARK(BM_LocalTimeAt)->Arg(2027)->Arg(2100);

} // namespace
