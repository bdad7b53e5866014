// Clocks over clock_gettime and the time-stamp counter.
#include "platform/clock/Clock.h"

#include <atomic>
#include <ctime>

namespace platform {

namespace {
// Sum of every AdvanceTimerClock call, added to each TimerClock reading; relaxed order is enough
// because only the total matters, not its ordering with other memory.
std::atomic<std::int64_t> g_timerClockOffset{0};
}

std::uint64_t ReadCycleCounter()
{
    return __builtin_ia32_rdtsc();
}

std::int64_t PerformanceCounter()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Nanoseconds, matching the frequency of 1000000000 that PerformanceFrequency returns.
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

std::int64_t PerformanceFrequency()
{
    return 1000000000;
}

std::uint32_t MillisecondTime()
{
    // The cast keeps the low 32 bits, so the value wraps to 0 about every 49.7 days.
    return static_cast<std::uint32_t>(PerformanceCounter() / 1000000);
}

std::int64_t TimerClock()
{
    // Nanoseconds divided by 100 give 100-nanosecond units: 1.5 s is 1500000000 ns, or 15000000
    // units, before the offset is added.
    return PerformanceCounter() / 100 + g_timerClockOffset.load(std::memory_order_relaxed);
}

void AdvanceTimerClock(std::int64_t units)
{
    g_timerClockOffset.fetch_add(units, std::memory_order_relaxed);
}

} // namespace platform
