// INPUT::DeviceEvent and INPUT::EventRing: the changes a device manager's
// Update found (a key or button pressed or released, an axis moved, a device
// answering for the first time or gone), kept in a fixed ring until the next
// Update empties it.
#pragma once

#include "cmn/app/input/LayerAllocation.h"

#include <cstdint>

namespace INPUT {

class Device;

enum DeviceEventState : std::int32_t {
    kEventConnected = 0,
    kEventRemoved = 1,
    kEventPressed = 2,
    kEventReleased = 3,
    kEventMoved = 4,
};

enum DeviceEventType : std::int32_t {
    kEventButton = 1,           // a button or key: index is its number or scan code
    kEventMouseAxes = 2,
    kEventControllerAxes = 3,
    kEventControllerRotations = 4,
    kEventSlider = 5,           // index: the slider
    kEventHat = 6,              // index: the hat
};

// Modifier bits of key events.
constexpr std::int32_t kModifierShift = 1;
constexpr std::int32_t kModifierCtrl = 2;
constexpr std::int32_t kModifierAlt = 4;

struct DeviceEvent {
    Device*           device = nullptr;
    std::int32_t      state = kEventReleased;
    std::int32_t      type = 0;
    std::int32_t      index = 0;
    std::uint32_t     time = 0;                 // tick-timer ticks
    // Key events: virtual key, character (presses only), modifier bits.
    std::int32_t      values[3] = {};
    DeviceEvent*      next = nullptr;
};

// Holds one event fewer than its size: the event at the write position is
// never read, so a push into a full ring is lost.
class EventRing : public LayerAllocated {
public:
    // A ring of at least one event; Size is 0 when its events could not be
    // allocated, and then every push is lost.
    explicit          EventRing(int size);
                      ~EventRing();
                      EventRing(const EventRing&) = delete;
    EventRing&        operator=(const EventRing&) = delete;

    // Copies the event (all but its link) into the ring; false when the ring
    // was full and the event is lost.
    bool              Push(const DeviceEvent& event);
    // The oldest unread event, or null.
    DeviceEvent*      NextEvent();
    // Forgets every unread event.
    void              Empty() { read_ = write_; }
    int               Size() const { return size_; }

private:
    int               size_ = 0;
    DeviceEvent*      events_ = nullptr;
    DeviceEvent*      write_ = nullptr;
    DeviceEvent*      read_ = nullptr;
};

} // namespace INPUT
