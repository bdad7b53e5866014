#include "platform/thread/WaitableTimer.h"

#include "platform/clock/Clock.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using platform::TimerClock;
using platform::WaitableTimer;

constexpr std::int64_t kMillisecond = platform::TIMER_UNITS_PER_SECOND / 1000;

TEST(PlatformWaitableTimer, WaitEndsAtTheAbsoluteDueTime)
{
    WaitableTimer timer;
    const std::int64_t due = TimerClock() + 40 * kMillisecond;
    timer.Arm(due);
    timer.Wait();
    EXPECT_GE(TimerClock(), due);
}

TEST(PlatformWaitableTimer, StaysSignalledUntilArmedAgain)
{
    WaitableTimer timer;
    timer.Arm(TimerClock() - kMillisecond); // already past: signalled at once
    timer.Wait();
    timer.Wait();
    const std::int64_t due = TimerClock() + 30 * kMillisecond;
    timer.Arm(due);
    timer.Wait();
    EXPECT_GE(TimerClock(), due);
}

TEST(PlatformWaitableTimer, ArmingAnewWakesAWaiterForTheNewTime)
{
    WaitableTimer timer;
    timer.Arm(TimerClock() + 3600 * platform::TIMER_UNITS_PER_SECOND);
    std::atomic<bool> woke{false};
    std::thread waiter([&] {
        timer.Wait();
        woke = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(woke);
    timer.Arm(TimerClock());
    EXPECT_TRUE(WaitFor([&] { return woke.load(); }));
    waiter.join();
}

TEST(PlatformWaitableTimer, AnUnarmedTimerWaitsForItsFirstArming)
{
    WaitableTimer timer;
    std::atomic<bool> woke{false};
    std::thread waiter([&] {
        timer.Wait();
        woke = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(woke);
    timer.Arm(0);
    EXPECT_TRUE(WaitFor([&] { return woke.load(); }));
    waiter.join();
}

} // namespace
