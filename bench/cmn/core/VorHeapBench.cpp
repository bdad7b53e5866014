// Block-heap allocation and release on a mixed workload (many small blocks,
// some large ones, freed in random order), beside the C library's malloc and
// free on the same sequence; prints the ratio of their times.
#include "cmn/core/VorHeap.h"
#include "platform/memory/LowMemory.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kOperations = 20000;
constexpr std::size_t kMaxLive = 2000;
constexpr int kHeapSize = 64 << 20;

// One step: allocate `size` bytes into slot `slot`, or (size 0) free that slot.
struct Step {
    std::uint32_t slot;
    std::uint32_t size;
};

// The same sequence for both allocators, from a fixed linear congruential
// generator.
const std::vector<Step>& Workload()
{
    static const std::vector<Step> steps = [] {
        std::vector<Step> out;
        std::vector<std::uint32_t> live;
        std::uint32_t nextSlot = 0;
        std::uint32_t state = 20240601u;
        auto next = [&state](std::uint32_t n) { state = state * 1664525u + 1013904223u; return (state >> 8) % n; };
        for (int i = 0; i < kOperations; ++i) {
            if (!live.empty() && (live.size() >= kMaxLive || next(100) < 45)) {
                const std::uint32_t k = next(static_cast<std::uint32_t>(live.size()));
                out.push_back({live[k], 0});
                live[k] = live.back();
                live.pop_back();
            } else {
                const std::uint32_t size = next(10) == 0 ? 4096 + next(60 << 10) : 16 + next(240);
                out.push_back({nextSlot, size});
                live.push_back(nextSlot++);
            }
        }
        for (std::uint32_t slot : live) out.push_back({slot, 0});
        return out;
    }();
    return steps;
}

std::size_t SlotCount()
{
    std::size_t slots = 0;
    for (const Step& s : Workload())
        if (s.size) ++slots;
    return slots;
}

template <typename Alloc, typename Free>
void Run(benchmark::State& state, Alloc alloc, Free free)
{
    const std::vector<Step>& steps = Workload();
    std::vector<void*> slots(SlotCount());
    for (auto _ : state) {
        for (const Step& s : steps) {
            if (s.size) {
                slots[s.slot] = alloc(s.size);
                benchmark::DoNotOptimize(slots[s.slot]);
            } else {
                free(slots[s.slot]);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(steps.size()));
}

void BM_VorHeap(benchmark::State& state)
{
    static void* memory = platform::ReserveLowMemory(kHeapSize);
    const int number = VorHeap::NextFreeNumber();
    if (!memory || VorHeap::Create(number, "Bench", memory, kHeapSize, 16, 128, 0, VorHeap::kLocked) == 0) {
        state.SkipWithError("cannot create the block heap");
        return;
    }
    Run(state, [number](std::uint32_t size) { return VorHeap::Alloc(0, static_cast<int>(size), 0, number); },
        [](void* block) { VorHeap::Free(block); });
    VorHeap::Delete(number);
}

void BM_Malloc(benchmark::State& state)
{
    Run(state, [](std::uint32_t size) { return std::malloc(size); }, [](void* block) { std::free(block); });
}

BENCHMARK(BM_VorHeap);
BENCHMARK(BM_Malloc);

// Keeps each run's time per iteration so that the ratio can be printed.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto heap = reporter.times.find("BM_VorHeap");
    const auto peer = reporter.times.find("BM_Malloc");
    if (heap != reporter.times.end() && peer != reporter.times.end() && peer->second > 0)
        std::printf("block heap / malloc time: %.2f\n", heap->second / peer->second);
    benchmark::Shutdown();
    return 0;
}
