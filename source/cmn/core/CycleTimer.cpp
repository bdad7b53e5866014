// Cycle timers and the counter they read.
#include "cmn/core/CycleTimer.h"

#include "cmn/core/Cpu.h"
#include "platform/clock/Clock.h"

#include <cassert>

namespace {
CycleTimer::CounterRead g_read = platform::ReadCycleCounter;
// The rate function runs at every conversion; GetCpuTicksPerSecond does its detection only once.
CycleTimer::CounterRate g_counterRate = GetCpuTicksPerSecond;
}

void CycleTimer::SetCounter(CounterRead read, CounterRate ticksPerSecond)
{
    g_read = read ? read : platform::ReadCycleCounter;
    g_counterRate = ticksPerSecond ? ticksPerSecond : GetCpuTicksPerSecond;
}

// Only the low 32 bits are kept, which is why intervals must stay under one wrap.
std::uint32_t CycleTimer::ReadCounter() { return static_cast<std::uint32_t>(g_read()); }

float CycleTimer::CyclesToSeconds(std::uint32_t cycles)
{
    // The first conversion may run the processor detection and measurement.
    const std::uint64_t rate = g_counterRate();
    assert(rate != 0);
    return static_cast<float>(static_cast<double>(cycles) / static_cast<double>(rate));
}

void CycleTimer::Reset()
{
    // A reset timer is paused: Update adds nothing until Start.
    paused_ = true;
    start_ = ReadCounter();
    previousTotal_ = 0.0f;
    total_ = 0.0f;
}

void CycleTimer::Start()
{
    paused_ = false;
    // Pause only sets the flag, so cycles since the last Update are lost unless Update runs before
    // Pause; Start then counts from now.
    start_ = ReadCounter();
}

void CycleTimer::Pause() { paused_ = true; }

void CycleTimer::Update()
{
    // While paused the delta is 0, but previousTotal_ still catches up, so LastDelta becomes 0.
    const std::uint32_t now = paused_ ? start_ : ReadCounter();
    // Unsigned, so one wrap of the low word between updates is harmless.
    const std::uint32_t delta = now - start_;
    previousTotal_ = total_;
    start_ = now;
    total_ += CyclesToSeconds(delta);
}
