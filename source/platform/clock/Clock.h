// Clocks: the processor's cycle counter and the rate the kernel reports for
// it, a high-resolution performance counter, a millisecond clock and the clock
// that waitable timers run on, all monotonic.
#pragma once

#include <cstdint>

namespace platform {

// The processor's time-stamp counter.
std::uint64_t ReadCycleCounter();

// Counts per second of the time-stamp counter as the kernel reports it, or 0
// when it reports none that can be trusted (the caller then measures).
std::uint64_t ReportedCycleCounterRate();
// The same, read below another root folder in place of "/" (a fake tree).
std::uint64_t ReportedCycleCounterRateUnder(const char* root);

// A monotonic counter and its fixed frequency in counts per second.
std::int64_t PerformanceCounter();
std::int64_t PerformanceFrequency();

// Milliseconds of a monotonic clock; wraps like a 32-bit millisecond timer.
std::uint32_t MillisecondTime();

// 100-nanosecond units per second, the unit of timer due times.
constexpr std::int64_t kTimerUnitsPerSecond = 10000000;

// Now, in 100-nanosecond units, on the clock of waitable timers. It is
// monotonic, so setting the wall clock neither stalls nor bursts a timer.
std::int64_t TimerClock();
// Moves the timer clock forward by the given units for the rest of the run:
// to every timer it is as if its waiting thread had been held up that long.
void AdvanceTimerClock(std::int64_t units);

} // namespace platform
