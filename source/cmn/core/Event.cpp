// Events over the platform's events.
#include "cmn/core/Event.h"

#include "cmn/core/TickTimer.h"

#include <cassert>
#include <new>

// Nothrow new turns a failed allocation into a null handle, which EventCreate reports as false
// instead of throwing.
bool EventCreate(Event& event)
{
    assert(!event.handle);
    event.handle = new (std::nothrow) platform::Event(false, false);
    return event.handle != nullptr;
}

void EventSet(Event& event)
{
    if (event.handle) event.handle->Set();
}

bool EventTest(Event& event)
{
    // A zero timeout only polls; on an automatic-reset event a successful poll takes the signal,
    // so the next wait blocks until another Set.
    return event.handle && event.handle->Wait(0);
}

bool EventWait(Event& event)
{
    return event.handle && event.handle->Wait(platform::kWaitForever);
}

bool EventWaitTicks(Event& event, std::uint32_t ticks)
{
    return event.handle && event.handle->Wait(TicksToMilliseconds(ticks));
}

void EventClose(Event& event)
{
    // Clearing the handle makes every later call on this event return at once, as for one never
    // created.
    delete event.handle;
    event.handle = nullptr;
}
