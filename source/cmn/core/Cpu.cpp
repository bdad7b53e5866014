// Cycle-counter rate: a short measurement against the performance counter
// until processor detection exists.
#include "cmn/core/Cpu.h"

#include "platform/clock/Clock.h"

std::uint64_t GetCpuTicksPerSecond()
{
    static const std::uint64_t rate = [] {
        const std::int64_t f = platform::PerformanceFrequency();
        const std::int64_t start = platform::PerformanceCounter();
        const std::uint64_t c0 = platform::ReadCycleCounter();
        while (platform::PerformanceCounter() - start < f / 50) {}
        const std::uint64_t c1 = platform::ReadCycleCounter();
        return (c1 - c0) * 50;
    }();
    return rate;
}
