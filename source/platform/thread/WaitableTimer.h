// A manual-reset waitable timer armed for absolute due times on the timer
// clock (platform/clock/Clock.h, 100-ns units). It is signalled from its due
// time until it is armed again; a due time already past signals at once.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace platform {

class WaitableTimer {
public:
    WaitableTimer() = default;
    WaitableTimer(const WaitableTimer&) = delete;
    WaitableTimer& operator=(const WaitableTimer&) = delete;

    // Unsignals the timer and arms it for the due time; wakes waiters so they
    // wait for the new time.
    void Arm(std::int64_t dueTime);
    // Blocks, without time-out, until the timer is signalled. An unarmed timer
    // is never signalled. Termination requests of the caller are honoured.
    void Wait();

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::int64_t dueTime_ = 0;
    bool armed_ = false;
};

} // namespace platform
