// The tick timer thread and the operations on its counts.
#include "cmn/core/TickTimer.h"

#include "cmn/core/Print.h"
#include "cmn/core/Thread.h"
#include "cmn/core/TimerCallbacks.h"
#include "platform/clock/Clock.h"
#include "platform/thread/WaitableTimer.h"

#include <atomic>

namespace {

// The timer and due time are owned by the main thread while no timer thread
// runs and by the timer thread while one does; the counts are plain 32-bit
// values that only the timer thread increments.
platform::WaitableTimer* timer = nullptr;
std::int64_t dueTime = 0;
std::atomic<std::int64_t> period{0};
std::atomic<int> rate{0};
std::atomic<std::uint32_t> ticks{0};
std::atomic<std::uint32_t> totalTicks{0};
std::uint32_t lastCallTicks = 0;
std::uint32_t deadline = 0;

std::uint32_t TimerThread(void*)
{
    for (;;) {
        timer->Wait();
        const std::int64_t p = period.load();
        if (p == 0) break;
        ticks.fetch_add(1, std::memory_order_relaxed);
        totalTicks.fetch_add(1, std::memory_order_relaxed);
        dueTime += p;
        timer->Arm(dueTime);
    }
    rate.store(0);
    return 0;
}

} // namespace

int StartTickTimer(int hz)
{
    if (hz <= 0 || hz > platform::TIMER_UNITS_PER_SECOND) {
        PrintToChannel(PRINT_CH_DEBUG, "StartTickTimer: rate %d Hz is out of range\n", hz);
        return 0;
    }
    if (timer) StopTickTimer();
    ticks.store(0);
    timer = new platform::WaitableTimer;
    period.store(platform::TIMER_UNITS_PER_SECOND / hz);
    dueTime = platform::TimerClock() + period.load();
    timer->Arm(dueTime);
    if (!CreateThreadEx(nullptr, TimerThread, nullptr, nullptr, 0, THREAD_LEVEL_HIGHEST)) {
        PrintToChannel(PRINT_CH_DEBUG, "StartTickTimer: the timer thread cannot be made\n");
        delete timer;
        timer = nullptr;
        period.store(0);
        return 0;
    }
    rate.store(hz);
    return hz;
}

void StopTickTimer()
{
    if (!timer) return;
    period.store(0);
    timer->Arm(0); // a time already past wakes the thread now
    while (rate.load() != 0) SleepAlertable(1);
    delete timer;
    timer = nullptr;
    dueTime = 0;
}

std::uint32_t GetTimerTicks()
{
    return ticks.load(std::memory_order_relaxed);
}

std::uint32_t GetTotalTimerTicks()
{
    return totalTicks.load(std::memory_order_relaxed);
}

int GetTimerRate()
{
    return rate.load(std::memory_order_relaxed);
}

std::uint32_t GetTicksSinceLastCall()
{
    const std::uint32_t now = GetTimerTicks();
    const std::uint32_t passed = now - lastCallTicks;
    lastCallTicks = now;
    return passed;
}

void ResetTimerTicks()
{
    ticks.store(0);
    lastCallTicks = 0;
    deadline = 0;
}

std::uint32_t SetTickDeadline(std::uint32_t count)
{
    deadline = GetTimerTicks() + count;
    return deadline;
}

bool TickDeadlinePassed()
{
    // Read across the wrap of the 32-bit count.
    return static_cast<std::int32_t>(GetTimerTicks() - deadline) >= 0;
}

std::uint32_t WaitTicks(std::uint32_t count)
{
    if (GetTimerRate() == 0) {
        SleepTicks(count);
        return 0;
    }
    const std::uint32_t start = GetTimerTicks();
    std::uint32_t passed;
    while ((passed = GetTimerTicks() - start) < count) {
        if (GetTimerRate() == 0) return 0;
        ServiceTimerCallbacks();
        SleepAlertable(0);
    }
    return passed - count;
}

void WaitTickDeadline()
{
    if (!TickDeadlinePassed()) WaitTicks(deadline - GetTimerTicks());
}

void SleepTicks(std::uint32_t count)
{
    SleepAlertable(TicksToMilliseconds(count));
}

std::uint32_t TicksToMilliseconds(std::uint32_t count)
{
    const int hz = GetTimerRate();
    const std::uint64_t ms = std::uint64_t{count} * 1000 / static_cast<std::uint64_t>(hz > 0 ? hz : 100);
    return ms < 0xFFFFFFFE ? static_cast<std::uint32_t>(ms) : 0xFFFFFFFE;
}
