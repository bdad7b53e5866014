// The waitable timer over a condition variable. A waiter sleeps for the time
// left and then reads the timer clock again, so a clock moved forward (or a
// re-arming) is seen at the latest when that sleep ends.
#include "platform/thread/WaitableTimer.h"

#include "platform/clock/Clock.h"
#include "platform/thread/Thread.h"

#include <chrono>

namespace platform {

void WaitableTimer::Arm(std::int64_t dueTime)
{
    {
        std::lock_guard lock(mutex_);
        dueTime_ = dueTime;
        armed_ = true;
    }
    changed_.notify_all();
}

void WaitableTimer::Wait()
{
    HonourTerminationRequest();
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (!armed_) {
                changed_.wait(lock);
                continue;
            }
            const std::int64_t left = dueTime_ - TimerClock();
            if (left <= 0) break;
            changed_.wait_for(lock, std::chrono::duration<std::int64_t, std::ratio<1, kTimerUnitsPerSecond>>(left));
        }
    }
    HonourTerminationRequest();
}

} // namespace platform
