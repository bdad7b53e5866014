// The events the input system sends and takes through listener lists: an
// event id with a pointer to its payload. Device changes go to the input
// system's listeners; device commands come from the game's event emitter.
#pragma once

#include "cmn/app/framework/EventEmitter.h"

#include <cstdint>

namespace INPUT {

using SYSTEM::ListenerEvent;
using SYSTEM::kDeviceCommandEventId;

constexpr std::uint32_t kDeviceChangeEventId = 0x346D39FC;

enum DeviceChangeKind : std::int32_t {
    kDeviceAdded = 0,
    kDeviceRemoved = 1,
};

constexpr int kDeviceChangeNameSize = 32;

// The payload of a device-change event.
struct DeviceChange {
    std::int32_t      slot;
    std::int32_t      change;
    std::int32_t      isPad;          // 0 for the keyboard
    char              name[kDeviceChangeNameSize];   // at most 31 characters
    std::int32_t      buttonCount;
    std::int32_t      hatCount;
};

} // namespace INPUT
