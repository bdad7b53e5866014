#include "platform/clock/Clock.h"

#include <ctime>
#include <x86intrin.h>

namespace platform {

std::uint64_t ReadCycleCounter()
{
    return __rdtsc();
}

std::int64_t PerformanceCounter()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

std::int64_t PerformanceFrequency()
{
    return 1000000000;
}

std::uint32_t MillisecondTime()
{
    return static_cast<std::uint32_t>(PerformanceCounter() / 1000000);
}

} // namespace platform
