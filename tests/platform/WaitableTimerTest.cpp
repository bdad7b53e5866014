// Waitable timers: waits that end at the absolute due time, the signalled
// state until armed again, re-arming and unarmed timers.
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

constexpr std::int64_t kMillisecond = platform::kTimerUnitsPerSecond / 1000;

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

// A thread blocked in Wait until the timer fires; it must still be blocked
// after a short while.
class BlockedWaiter {
public:
    explicit BlockedWaiter(WaitableTimer& timer) : thread_([this, &timer] {
        timer.Wait();
        woke_ = true;
    })
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(woke_);
    }
    ~BlockedWaiter() { thread_.join(); }
    bool Wakes() { return WaitFor([this] { return woke_.load(); }); }

private:
    std::atomic<bool> woke_{false};
    std::thread thread_;
};

TEST(PlatformWaitableTimer, ArmingAnewWakesAWaiterForTheNewTime)
{
    WaitableTimer timer;
    timer.Arm(TimerClock() + 3600 * platform::kTimerUnitsPerSecond);
    BlockedWaiter waiter(timer);
    timer.Arm(TimerClock());
    EXPECT_TRUE(waiter.Wakes());
}

TEST(PlatformWaitableTimer, AnUnarmedTimerWaitsForItsFirstArming)
{
    WaitableTimer timer;
    BlockedWaiter waiter(timer);
    timer.Arm(0);
    EXPECT_TRUE(waiter.Wakes());
}

} // namespace
