// INPUT::DeviceSlot: one of the input system's eight slots, between a device
// and the slot's raw frame. Every tick it rebuilds the frame's logical
// controls from the device's state through the slot's controller profile; a
// new slot's frame stays zero for its first ten ticks. Slots are built in
// place by the slot factory, in memory the input system owns.
#pragma once

#include "cmn/app/input/RawFrame.h"

#include <cstdint>
#include <memory>

namespace INPUT {

class Device;
struct ControllerProfile;
struct ControllerState;
struct ProfileEntry;

// Stops a game controller's current effect once its time is up.
class RumbleTimer {
public:
    explicit          RumbleTimer(Device* device) : device_(device) {}
    virtual           ~RumbleTimer() = default;

    // Plays the device's current effect anew for the milliseconds.
    void              Start(std::uint32_t durationMs);
    // Stops the effect when the duration has passed; idle without one.
    void              Update();
    std::uint32_t     GetDuration() const { return duration_; }

private:
    Device*           device_;
    std::uint32_t     startTick_ = 0;
    std::uint32_t     duration_ = 0;
};

class DeviceSlot {
public:
    static constexpr int kWarmUpTicks = 10;

                      DeviceSlot(int index, Device* device, bool isPad);
    // Does not free the slot's memory.
    virtual           ~DeviceSlot();
                      DeviceSlot(const DeviceSlot&) = delete;
    DeviceSlot&       operator=(const DeviceSlot&) = delete;

    // Marks the frame fresh; after the warm-up stores every control, the
    // stamp, and updates the rumble timer.
    virtual void      Update(std::int32_t stamp);
    virtual const char* Name() const = 0;
    // Device commands are taken and have no effect; 0.
    virtual std::int32_t SendCommand(const std::int32_t* arguments);
    virtual float     ReadControl(const ProfileEntry& entry) const = 0;

    void              SetProfile(const ControllerProfile* profile) { profile_ = profile; }
    const ControllerProfile* GetProfile() const { return profile_; }
    Device*           GetDevice() const { return device_; }
    int               GetIndex() const { return index_; }
    bool              IsPad() const { return isPad_; }
    // Clears the fresh flag.
    const RawFrame&   TakeRawFrame();
    void              StoreRawFrame(const RawFrame& frame);
    bool              IsFresh() const { return fresh_; }
    // The first non-zero value of the profile's entries for the control.
    float             ReadControlValue(int control) const;
    float             GetControl(int control) const;
    bool              GetControlAsBool(int control) const;
    RumbleTimer*      GetRumbleTimer() const { return rumble_.get(); }

private:
    int               index_;
    const ControllerProfile* profile_ = nullptr;
    RawFrame          frame_ = {};
    Device*           device_;
    bool              isPad_;
    std::unique_ptr<RumbleTimer> rumble_;
    int               warmUp_ = 0;
    bool              fresh_ = false;
};

// The keyboard's slot: named by the device's instance name; an entry reads
// 1.0 while its key is down.
class KeyboardSlot : public DeviceSlot {
public:
                      KeyboardSlot(int index, Device* device) : DeviceSlot(index, device, false) {}
    const char*       Name() const override;
    float             ReadControl(const ProfileEntry& entry) const override;
};

// A game controller's slot: named by its product name; entries read the
// controller's state as their kinds say.
class PadSlot : public DeviceSlot {
public:
                      PadSlot(int index, Device* device) : DeviceSlot(index, device, true) {}
    const char*       Name() const override;
    float             ReadControl(const ProfileEntry& entry) const override;
};

// An entry of a game controller's profile read from its state, 0.0 to 1.0.
float ReadPadEntry(const ControllerState& state, const ProfileEntry& entry, float deadZone);

class DeviceSlotFactory {
public:
    static constexpr int kSlotCount = 8;

    // Keyboards get a keyboard slot, game controllers a pad slot, built in the
    // memory at the first free index; any other device gets none (null).
    virtual DeviceSlot* Create(Device& device, void* memory);
    virtual void      Destroy(DeviceSlot* slot);
    virtual int       SlotSize() const;
    // 0 when every index is used.
    virtual int       FirstFreeSlot() const;
    virtual bool      IsUsed(int index) const;
    virtual           ~DeviceSlotFactory() = default;

    // The global factory, made with the input system.
    static DeviceSlotFactory* CreateInstance();
    static DeviceSlotFactory* Instance();
    static void       DestroyInstance();

private:
    bool              used_[kSlotCount] = {};
};

} // namespace INPUT
