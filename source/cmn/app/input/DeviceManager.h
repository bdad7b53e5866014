// INPUT::DeviceManager: the device layer's one manager. It starts the
// platform's device system, keeps a device object for every keyboard, mouse
// and game controller it accepts, and at each Update polls them all into its
// event ring. Devices that arrive later are taken on at the Update that finds
// them (a controller reports itself connected at its first successful poll);
// a device that leaves is reported removed and deleted at the next Update.
#pragma once

#include "cmn/app/input/DeviceEvent.h"
#include "cmn/app/input/LayerAllocation.h"

#include "platform/input/Input.h"

#include <cstdint>

class ForwardingAllocator;

namespace INPUT {

class Device;
class Effect;
class GameController;
class Keyboard;
class Mouse;
struct DeviceManagerConfig;

// Non-zero keeps the device; zero has the manager delete it again.
using AcceptDeviceRoutine = int (*)(Device& device, void* userData, const DeviceManagerConfig& config);

struct DeviceManagerConfig {
    ForwardingAllocator* allocator = nullptr;
    // Set: devices ask for exclusive foreground use (the game sets none).
    bool              cooperativeWindow = false;
    AcceptDeviceRoutine accept = nullptr;
    void*             userData = nullptr;
    int               eventRingSize = 32;
    int               effectSlots = 0;
};

constexpr int kMaxDevices = 32;

class DeviceManager : public LayerAllocated {
public:
    // Both return the new count; at 0 Release deletes the manager, clears the
    // global and lets go of the layer's allocator.
    int               AddRef();
    int               Release();
    // Empties the event ring; deletes the devices reported removed at the
    // last Update; reports the devices that have left; takes on the devices
    // that have arrived; polls every device.
    void              Update();
    // The last of each kind made, or null.
    GameController*   LastController() const;
    Mouse*            GetMouse() const;
    Keyboard*         GetKeyboard() const;
    DeviceEvent*      NextEvent() { return ring_ ? ring_->NextEvent() : nullptr; }

    int               DeviceCount() const { return deviceCount_; }
    Device*           DeviceAt(int index) const { return index >= 0 && index < deviceCount_ ? devices_[index] : nullptr; }
    const DeviceManagerConfig& GetConfig() const { return config_; }
    // Null when the platform's device system could not start.
    platform::InputDeviceSystem* GetDeviceSystem() const { return system_; }

    // For the devices: registration (a device registers as it is made, a
    // 33rd is not), their events and the effect slots.
    bool              Register(Device& device);
    void              Unregister(Device& device);
    bool              PushEvent(const DeviceEvent& event) { return ring_ && ring_->Push(event); }
    // The first effect slot not in use, or null.
    Effect*           FreeEffect() const;

private:
    friend DeviceManager* StartDeviceManager(const DeviceManagerConfig& config);

    explicit          DeviceManager(const DeviceManagerConfig& config);
                      ~DeviceManager();
                      DeviceManager(const DeviceManager&) = delete;
    DeviceManager&    operator=(const DeviceManager&) = delete;

    // Devices of the listed ones that the manager does not hold yet, in list
    // order; a second keyboard is never taken on.
    void              TakeOnArrivals(int listed);
    void              ReportDepartures(int listed);
    void              DeleteDeparted();
    void              TakeOn(const platform::InputDeviceInfo& info);
    bool              Holds(std::uint32_t instance) const;

    DeviceManagerConfig config_;
    int               references_ = 1;
    Device*           devices_[kMaxDevices] = {};
    int               deviceCount_ = 0;
    // Kept as devices: a device leaves while its own part is gone already.
    Device*           mouse_ = nullptr;
    Device*           keyboard_ = nullptr;
    Device*           lastController_ = nullptr;
    EventRing*        ring_ = nullptr;
    platform::InputDeviceSystem* system_ = nullptr;
    Effect*           effects_ = nullptr;
    int               effectCount_ = 0;
    int               nextControllerNumber_ = 0;
    // Devices reported removed, deleted at the next Update.
    Device*           departed_[kMaxDevices] = {};
    int               departedCount_ = 0;
    platform::InputDeviceInfo listed_[kMaxDevices];
};

// The global manager when one runs (with one more reference); otherwise makes
// the configuration's allocator the layer's, starts a manager and makes it
// the global one. Null when the manager cannot be allocated.
DeviceManager* StartDeviceManager(const DeviceManagerConfig& config);
DeviceManager* GetDeviceManager();

} // namespace INPUT
