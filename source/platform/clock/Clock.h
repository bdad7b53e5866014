// Clocks: the processor's cycle counter, a high-resolution performance
// counter and a millisecond clock, all monotonic.
#pragma once

#include <cstdint>

namespace platform {

// The processor's time-stamp counter.
std::uint64_t ReadCycleCounter();

// A monotonic counter and its fixed frequency in counts per second.
std::int64_t PerformanceCounter();
std::int64_t PerformanceFrequency();

// Milliseconds of a monotonic clock; wraps like a 32-bit millisecond timer.
std::uint32_t MillisecondTime();

} // namespace platform
