#include "Luna.h"

#include <benchmark/benchmark.h>

// One calendar page's request: the twelve phases around a month, months of 2000..2099 in turn.
static void BM_ComputeMoonPhasesPerMonth(benchmark::State& state) {
    int index = 0;
    for (auto _ : state) {
        const auto year = static_cast<std::int16_t>(2000 + index / 12);
        const auto month = static_cast<std::int16_t>(1 + index % 12);
        ComputeMoonPhases(year, month);
        benchmark::DoNotOptimize(MoonPhaseList.count);
        benchmark::ClobberMemory();
        index = (index + 1) % 1200;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ComputeMoonPhasesPerMonth)->Unit(benchmark::kMicrosecond);
