// Events over a mutex and a condition variable.
#include "platform/thread/Event.h"

#include "platform/thread/Thread.h"

#include <chrono>

namespace platform {

Event::Event(bool manualReset, bool initiallySet) : manualReset_(manualReset), set_(initiallySet) {}

void Event::Set()
{
    {
        std::lock_guard lock(mutex_);
        set_ = true;
    }
    // One wait takes an automatic-reset event, so waking one waiter is enough.
    if (manualReset_) signalled_.notify_all();
    else signalled_.notify_one();
}

void Event::Reset()
{
    std::lock_guard lock(mutex_);
    set_ = false;
}

bool Event::Wait(std::uint32_t milliseconds)
{
    HonourTerminationRequest();
    bool taken;
    {
        std::unique_lock lock(mutex_);
        const auto isSet = [this] { return set_; };
        if (milliseconds == kWaitForever) {
            signalled_.wait(lock, isSet);
            taken = true;
        } else {
            taken = signalled_.wait_for(lock, std::chrono::milliseconds(milliseconds), isSet);
        }
        if (taken && !manualReset_) set_ = false;
    }
    HonourTerminationRequest();
    return taken;
}

} // namespace platform
