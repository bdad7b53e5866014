// The done event of a device slot: every finished request signals it, and a
// waiter notes the count of signals before it looks at its request, so a
// signal given between the look and the wait is never lost, however many
// threads wait on the same device.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class DoneSignal {
public:
    std::uint64_t Count()
    {
        std::lock_guard lock(mutex_);
        return count_;
    }
    void Signal()
    {
        {
            std::lock_guard lock(mutex_);
            ++count_;
        }
        changed_.notify_all();
    }
    // Returns once a signal has come after `seen` was counted, or when the
    // milliseconds have passed.
    void WaitPast(std::uint64_t seen, std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, timeout, [&] { return count_ != seen; });
    }
    void WaitPast(std::uint64_t seen)
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return count_ != seen; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t count_ = 0;
};
