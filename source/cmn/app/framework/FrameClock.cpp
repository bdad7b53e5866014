// The cycle-counter frame clock.
#include "cmn/app/framework/FrameClock.h"

#include "cmn/core/Cpu.h"
#include "platform/clock/Clock.h"

namespace SYSTEM {

std::uint64_t CycleCounterClock::Read()
{
    // The counter's raw count; Game divides count differences by CountsPerSecond to get seconds.
    return platform::ReadCycleCounter();
}

std::uint64_t CycleCounterClock::CountsPerSecond()
{
    // The rate of the same processor counter that Read samples.
    return GetCpuTicksPerSecond();
}

} // namespace SYSTEM
