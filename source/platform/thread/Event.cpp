// Events over a futex word that holds the signalled state: waiters sleep in
// the kernel on the word while it reads 0.
#include "platform/thread/Event.h"

#include "platform/thread/Thread.h"

#include <climits>
#include <ctime>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

namespace {

// Sleeps while the word holds 0, until woken or the absolute monotonic
// deadline (null: none) passes; wakes may be spurious.
void FutexWait(std::atomic<std::uint32_t>& word, const timespec* deadline)
{
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT_BITSET | FUTEX_PRIVATE_FLAG, 0u,
            deadline, nullptr, FUTEX_BITSET_MATCH_ANY);
}

void FutexWake(std::atomic<std::uint32_t>& word, int waiters)
{
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE | FUTEX_PRIVATE_FLAG, waiters, nullptr,
            nullptr, 0);
}

bool Passed(const timespec& deadline)
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec > deadline.tv_sec || (now.tv_sec == deadline.tv_sec && now.tv_nsec >= deadline.tv_nsec);
}

} // namespace

static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t), "the futex word is a plain 32-bit word");

Event::Event(bool manualReset, bool initiallySet) : set_(initiallySet ? 1 : 0), manualReset_(manualReset) {}

void Event::Set()
{
    set_.store(1);
    // One wait takes an automatic-reset event, so waking one waiter is enough.
    FutexWake(set_, manualReset_ ? INT_MAX : 1);
}

void Event::Reset()
{
    set_.store(0);
}

bool Event::Take()
{
    if (manualReset_) return set_.load() != 0;
    std::uint32_t expected = 1;
    return set_.compare_exchange_strong(expected, 0);
}

bool Event::Wait(std::uint32_t milliseconds)
{
    HonourTerminationRequest();
    timespec deadline{};
    if (milliseconds != kWaitForever) {
        clock_gettime(CLOCK_MONOTONIC, &deadline);
        deadline.tv_sec += milliseconds / 1000;
        deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000;
        if (deadline.tv_nsec >= 1000000000) {
            deadline.tv_sec += 1;
            deadline.tv_nsec -= 1000000000;
        }
    }
    bool taken = Take();
    while (!taken) {
        if (milliseconds != kWaitForever && Passed(deadline)) break;
        FutexWait(set_, milliseconds == kWaitForever ? nullptr : &deadline);
        taken = Take();
    }
    HonourTerminationRequest();
    return taken;
}

} // namespace platform
