// Events of the program: automatic reset, created unsignalled. Operations
// on an event that was never created (or whose creation failed) do nothing
// and its waits return false at once.
#pragma once

#include "platform/thread/Event.h"

#include <cstdint>

struct Event {
    platform::Event* handle = nullptr;
};

// False when no event can be made.
bool EventCreate(Event& event);
void EventSet(Event& event);
// True when the event was signalled, which takes the signal.
bool EventTest(Event& event);
// Waits without limit; true once signalled.
bool EventWait(Event& event);
// Waits at most ticks x 1000 / tick rate milliseconds; with the tick timer
// stopped the ticks count at 100 Hz (as SleepTicks does). True when signalled.
bool EventWaitTicks(Event& event, std::uint32_t ticks);
void EventClose(Event& event);
