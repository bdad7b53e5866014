// The cycle-counter rate measurement on this machine, beside the rate the
// kernel reports and a wall-clock reference taken over each measurement;
// reports the measured rate and its ratio to each.
#include "cmn/core/Cpu.h"
#include "platform/clock/Clock.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

namespace {

void MeasureCpuTicks(benchmark::State& state)
{
    double measured = 0.0;
    double wall = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const std::uint64_t cycles = platform::ReadCycleCounter();
        const std::uint64_t rate = MeasureCpuTicksPerSecond();
        const std::uint64_t spent = platform::ReadCycleCounter() - cycles;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(rate);
        measured = static_cast<double>(rate);
        wall = static_cast<double>(spent) / seconds;
    }
    state.counters["measured_MHz"] = measured / 1e6;
    state.counters["ratio_to_wall_clock"] = measured / wall;
    if (const std::uint64_t reported = platform::ReportedCycleCounterRate()) {
        state.counters["ratio_to_reported"] = measured / static_cast<double>(reported);
    }
}

BENCHMARK(MeasureCpuTicks)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
