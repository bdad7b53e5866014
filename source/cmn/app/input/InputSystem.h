// INPUT::InputSystem: the one object through which the game sees its input
// devices. It runs the device manager, keeps up to eight device slots (slot
// 0 the keyboard, the others game controllers), turns each present device's
// state into its raw frame once per 60 Hz tick, tells its listeners when a
// device arrives or leaves, and passes device commands to the slot concerned.
// It counts the ticks not yet drained into the controller layer, at most 15.
#pragma once

#include "cmn/app/framework/TimeValue.h"
#include "cmn/app/framework/UpdateObject.h"
#include "cmn/app/input/InputEvents.h"
#include "cmn/app/input/InputHeap.h"
#include "cmn/app/input/RawFrame.h"
#include "cmn/behaviour/ListenerList.h"

#include <cstdint>

class ForwardingAllocator;

namespace SYSTEM {
class System;
}

namespace INPUT {

class Device;
class DeviceManager;
class DeviceSlot;
class DeviceSlotFactory;
struct ControllerProfile;
struct DeviceManagerConfig;

constexpr int kInputSlotCount = 8;

class InputSystem final : public YOM::Listener {
public:
    static constexpr int kMaxTicks = 15;
    static constexpr int kMaxPendingListeners = 2;

    // Makes the global instance with its update object "InputSystem" in the
    // system's update list, then starts the device manager, which takes on
    // the attached devices at once (the keyboard gets its slot then).
    static void       Create(SYSTEM::System& system);
    static void       Destroy();
    static InputSystem* Instance();
    static bool       Exists() { return Instance() != nullptr; }

    // Once per elapsed 60 Hz tick, from the main loop: raises the tick count
    // (held at 15) and rebuilds every present slot's raw frame.
    void              Tick();
    // Polls the devices and fills and empties slots as devices arrive and
    // leave; then tells the listeners added since the last Update of every
    // device already present.
    void              Update(TimeValue frameTime);

    // The listener is told of device changes from the next Update on; a third
    // listener added between two Updates is refused (reported).
    bool              AddListener(YOM::Listener* listener);
    void              RemoveListener(YOM::Listener* listener);

    // The last frame copied from the slot (zero after start).
    const RawFrame&   GetRawFrame(int slot) const;
    bool              IsSlotPresent(int slot) const;
    // "" for an empty slot.
    const char*       GetSlotName(int slot) const;
    bool              HasForceFeedback(int slot) const;
    bool              IsPadSlot(int slot) const;
    void              SetSlotProfile(int slot, const ControllerProfile* profile);
    // The slot's object; null for an empty slot.
    DeviceSlot*       GetSlot(int slot) const;

    // Device commands go to SendDeviceCommand; other events are ignored.
    virtual int       HandleEvent(const ListenerEvent& event);
    // The present slot's answer to the four arguments (slot first), else 0.
    virtual int       SendDeviceCommand(const std::int32_t* arguments);
    int               OnNotify(void* argument) override;

    // The device manager's accept routine: keyboards and mice read in the
    // foreground; keyboards take a slot at once, game controllers when they
    // first answer; nothing beyond eight devices is kept.
    static int        AcceptDevice(Device& device, void* userData, const DeviceManagerConfig& config);
    void              AddDevice(Device& device);
    void              DrainDeviceEvents();

    // Ticks not yet drained into update frames, 0 to 15.
    int               GetTickCount() const { return tickCount_; }
    void              LowerTickCount();
    int               GetDeviceCount() const { return deviceCount_; }
    DeviceManager*    GetDeviceManager() const { return deviceManager_; }

private:
    class InputUpdate : public SYSTEM::UpdateObject {
    public:
        InputUpdate(SYSTEM::System& parent, InputSystem& input);
        void          Update(TimeValue frameTime) override;

    private:
        InputSystem&  input_;
    };

    explicit          InputSystem(SYSTEM::System& system);
                      ~InputSystem();
                      InputSystem(const InputSystem&) = delete;
    InputSystem&      operator=(const InputSystem&) = delete;

    void              SetUp();
    // Takes the first free slot for the device; false when none is free or
    // the device takes no slot.
    bool              OccupySlot(Device& device);
    DeviceChange      ChangeOf(int slot, DeviceChangeKind change) const;
    static void       Notify(YOM::ListenerList& listeners, DeviceChange& change);

    InputUpdate       update_;
    int               deviceCount_ = 0;
    DeviceManager*    deviceManager_ = nullptr;
    YOM::ListenerList listeners_;
    DeviceSlotFactory* slotFactory_ = nullptr;
    InputHeap         heap_;
    ForwardingAllocator* allocator_ = nullptr;
    RawFrame          rawFrames_[kInputSlotCount] = {};
    int               pendingCount_ = 0;
    YOM::Listener*    pending_[kMaxPendingListeners] = {};
    unsigned char*    slotMemory_ = nullptr;
    DeviceSlot*       slots_[kInputSlotCount] = {};
    int               tickCount_ = 0;
};

// Installs the input system and the window pointer as the framework's input
// stack, which the main loop creates, ticks and destroys.
void InstallInputServices();

} // namespace INPUT
