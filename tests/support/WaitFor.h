// Polls a condition until it holds: tests of threads and timers wait for what
// they expect to happen, never for a guess of how long it takes. The time-out
// is only a failsafe against a hang, generous enough for a loaded machine and
// the sanitizer build.
#pragma once

#include <chrono>
#include <thread>

template <typename Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(60))
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
