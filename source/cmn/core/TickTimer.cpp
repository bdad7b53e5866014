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
platform::WaitableTimer* g_timer = nullptr;
// The absolute due time in timer units. Each tick adds one period to it rather than to the actual
// wake-up time.
std::int64_t g_dueTime = 0;
// A value of 0 tells the timer thread to leave its loop. It is also 0 after a failed start.
std::atomic<std::int64_t> g_period{0};
// The timer thread clears this as it leaves, and StopTickTimer waits for that before deleting the
// timer.
std::atomic<int> g_tickRate{0};
std::atomic<std::uint32_t> g_ticks{0};
std::atomic<std::uint32_t> g_totalTicks{0};
std::uint32_t g_lastCallTicks = 0;
std::uint32_t g_deadline = 0;

std::uint32_t TimerThread(void*)
{
    for (;;) {
        g_timer->Wait();
        const std::int64_t p = g_period.load();
        // StopTickTimer sets the period to 0 before waking the thread, so the thread exits here
        // without counting a tick.
        if (p == 0) break;
        g_ticks.fetch_add(1, std::memory_order_relaxed);
        g_totalTicks.fetch_add(1, std::memory_order_relaxed);
        g_dueTime += p;
        // Arming from the previous due time, not the current clock, keeps a late wake from
        // shifting every later tick.
        g_timer->Arm(g_dueTime);
    }
    g_tickRate.store(0);
    return 0;
}

} // namespace

int StartTickTimer(int hz)
{
    if (hz <= 0 || hz > platform::kTimerUnitsPerSecond) {
        PrintToChannel(kPrintChDebug, "StartTickTimer: rate %d Hz is out of range\n", hz);
        return 0;
    }
    if (g_timer) StopTickTimer();
    g_ticks.store(0);
    g_timer = new platform::WaitableTimer;
    // The period is the integer quotient of timer units per second and hz.
    g_period.store(platform::kTimerUnitsPerSecond / hz);
    g_dueTime = platform::TimerClock() + g_period.load();
    g_timer->Arm(g_dueTime);
    // No record is kept. The thread is stopped only through g_period, and its end is seen through
    // g_tickRate.
    if (!CreateThreadEx(nullptr, TimerThread, nullptr, nullptr, 0, kThreadLevelHighest)) {
        PrintToChannel(kPrintChDebug, "StartTickTimer: the timer thread cannot be made\n");
        delete g_timer;
        g_timer = nullptr;
        g_period.store(0);
        return 0;
    }
    g_tickRate.store(hz);
    return hz;
}

void StopTickTimer()
{
    if (!g_timer) return;
    g_period.store(0);
    g_timer->Arm(0); // a time already past wakes the thread now
    while (g_tickRate.load() != 0) SleepAlertable(1);
    delete g_timer;
    g_timer = nullptr;
    g_dueTime = 0;
}

std::uint32_t GetTimerTicks()
{
    return g_ticks.load(std::memory_order_relaxed);
}

const std::atomic<std::uint32_t>& TimerTickCounter() { return g_ticks; }

std::uint32_t GetTotalTimerTicks()
{
    return g_totalTicks.load(std::memory_order_relaxed);
}

int GetTimerRate()
{
    return g_tickRate.load(std::memory_order_relaxed);
}

std::uint32_t GetTicksSinceLastCall()
{
    const std::uint32_t now = GetTimerTicks();
    // Unsigned subtraction stays correct across the wrap. With the last mark at 0xFFFFFFFE and now
    // 1, the result is 3.
    const std::uint32_t passed = now - g_lastCallTicks;
    g_lastCallTicks = now;
    return passed;
}

void ResetTimerTicks()
{
    g_ticks.store(0);
    g_lastCallTicks = 0;
    g_deadline = 0;
}

std::uint32_t SetTickDeadline(std::uint32_t count)
{
    g_deadline = GetTimerTicks() + count;
    return g_deadline;
}

// The signed difference handles the wrap. With deadline 0xFFFFFFF0 and count 5, the difference is
// 21, so this is true. It holds while the deadline is within 2^31 ticks.
bool TickDeadlinePassed()
{
    // Read across the wrap of the 32-bit count.
    return static_cast<std::int32_t>(GetTimerTicks() - g_deadline) >= 0;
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
        // If the timer stops mid-wait, this returns 0 at once without sleeping the remaining
        // ticks.
        if (GetTimerRate() == 0) return 0;
        ServiceTimerCallbacks();
        SleepAlertable(0);
    }
    // The overshoot. Asked for 3 ticks while the count moved by 4, this returns 1.
    return passed - count;
}

void WaitTickDeadline()
{
    // The ticks left are the deadline minus the current count, which is positive here.
    if (!TickDeadlinePassed()) WaitTicks(g_deadline - GetTimerTicks());
}

void SleepTicks(std::uint32_t count)
{
    SleepAlertable(TicksToMilliseconds(count));
}

std::uint32_t TicksToMilliseconds(std::uint32_t count)
{
    const int hz = GetTimerRate();
    // The 64-bit product avoids overflow. 120 ticks give 2000 ms at 60 Hz, and 1200 ms while
    // stopped, when 100 Hz is used.
    const std::uint64_t ms = std::uint64_t{count} * 1000 / static_cast<std::uint64_t>(hz > 0 ? hz : 100);
    return ms < 0xFFFFFFFE ? static_cast<std::uint32_t>(ms) : 0xFFFFFFFE;
}
