// INPUT::Device and its kinds: one keyboard, mouse or game controller of the
// device manager, over one platform device. Each keeps the state block of its
// last poll and, polled again, reports every change as an event of its
// manager.
#pragma once

#include "cmn/app/input/LayerAllocation.h"

#include <cstdint>

#include "platform/input/Input.h"

namespace INPUT {

class DeviceManager;
class Effect;
struct EffectParams;

enum DeviceKind : std::int32_t {
    kDeviceKeyboard = 1,
    kDeviceMouse = 2,
    kDeviceGameController = 3,
};

// Capability flags of game controllers.
constexpr std::uint32_t kDeviceAttached = 1;
constexpr std::uint32_t kDeviceForceFeedback = 2;

// Results of Acquire and Poll.
constexpr int kDeviceOk = 0;
constexpr int kDeviceAcquireFailed = 4;
constexpr int kDeviceReadFailed = 6;

// Names hold at most 259 characters.
constexpr int kDeviceNameSize = 260;

// The keyboard's state block: a byte per scan code, 0x80 down. The mouse's:
// the motion of the last poll that moved, and its buttons.
using KeyboardState = platform::KeyboardState;
using MouseState = platform::MouseState;
constexpr int kKeyboardStateSize = platform::kKeyboardKeys;
constexpr int kMouseButtonCount = platform::kMouseButtons;
constexpr std::uint8_t kKeyDown = platform::kInputDown;

constexpr int kControllerButtonCount = 128;
constexpr int kControllerSliderCount = 2;
constexpr int kControllerHatCount = 4;
constexpr std::int32_t kButtonDown = 128;
// Axes 0 to 65535; hats in hundredths of a degree, 0xFFFFFFFF centred.
struct ControllerState {
    std::int32_t      axes[3];                    // X, Y, Z
    std::int32_t      buttons[kControllerButtonCount];
    std::int32_t      rotations[3];               // X, Y, Z rotation
    std::int32_t      sliders[kControllerSliderCount];
    std::uint32_t     hats[kControllerHatCount];
};

class Device : public LayerAllocated {
public:
    // Opens the platform device of the instance, keeps its names and, when
    // the manager has a cooperative window, asks for exclusive foreground
    // use. A step that fails ends the set-up there; the device is made and
    // registered all the same.
                      Device(DeviceManager& manager, DeviceKind kind, std::uint32_t instance);
    // Leaves the manager and releases the platform device.
    virtual           ~Device();
                      Device(const Device&) = delete;
    Device&           operator=(const Device&) = delete;

    virtual const void* State() const = 0;
    // Asks again while the device answers that its input was lost; 0, or 4
    // on any other failure.
    virtual int       Acquire();
    // Unacquires and releases the platform device.
    virtual void      Release();
    // Reads the device and reports the changes; 0, or 6 when the state could
    // not be read.
    virtual int       Poll() = 0;
    virtual Effect*   CreateEffect(const EffectParams&) { return nullptr; }
    virtual Effect*   CurrentEffect() const { return nullptr; }
    virtual std::uint8_t KeyState(int) const { return 0; }

    DeviceKind        GetKind() const { return kind_; }
    int               GetControllerNumber() const { return controllerNumber_; }
    const char*       GetInstanceName() const { return instanceName_; }
    const char*       GetProductName() const { return productName_; }
    int               GetAxisCount() const { return axisCount_; }
    int               GetHatCount() const { return hatCount_; }
    int               GetButtonCount() const { return buttonCount_; }
    std::uint32_t     GetCapabilityFlags() const { return capabilityFlags_; }
    std::uint32_t     GetEffectMask() const { return effectMask_; }
    std::uint32_t     GetInstance() const { return instance_; }
    DeviceManager&    GetManager() const { return manager_; }
    platform::InputDevice* GetPlatformDevice() const { return device_; }

protected:
    int               controllerNumber_ = 0;
    int               axisCount_ = 0;
    int               hatCount_ = 0;
    int               buttonCount_ = 0;
    std::uint32_t     capabilityFlags_ = 0;
    std::uint32_t     effectMask_ = 0;

private:
    DeviceKind        kind_;
    std::uint32_t     instance_;
    char              instanceName_[kDeviceNameSize] = {};
    char              productName_[kDeviceNameSize] = {};
    DeviceManager&    manager_;
    platform::InputDevice* device_ = nullptr;
};

class Keyboard : public Device {
public:
                      Keyboard(DeviceManager& manager, std::uint32_t instance);

    const void*       State() const override { return &state_; }
    // Each changed key is reported with its virtual key, the modifier keys
    // held and, for a press, the character it types.
    int               Poll() override;
    std::uint8_t      KeyState(int scanCode) const override;

private:
    std::int32_t      Modifiers() const;

    KeyboardState     state_ = {};
};

class Mouse : public Device {
public:
                      Mouse(DeviceManager& manager, std::uint32_t instance);

    const void*       State() const override { return &state_; }
    int               Poll() override;

private:
    MouseState        state_ = {};
};

class GameController : public Device {
public:
    // Reads the capabilities, switches auto-centring off and, with force
    // feedback, learns which kinds of effect the controller plays.
                      GameController(DeviceManager& manager, std::uint32_t instance, int controllerNumber);
    // Gives back its effect slot.
                      ~GameController() override;

    const void*       State() const override { return &state_; }
    const ControllerState& GetState() const { return state_; }
    // The first successful read reports the controller connected; a report
    // that the full event ring loses is made again at the next poll.
    int               Poll() override;
    // Null without force feedback or a free effect slot of the manager.
    Effect*           CreateEffect(const EffectParams& params) override;
    Effect*           CurrentEffect() const override { return currentEffect_; }
    bool              IsExclusive() const { return exclusive_; }
    bool              HasReportedConnection() const { return connectedReported_; }

private:
    void              ReportChanges(const ControllerState& read);

    ControllerState   state_ = {};
    Effect*           currentEffect_ = nullptr;
    bool              exclusive_ = false;
    bool              connectedReported_ = false;
};

// The character a key press types (step by step: the grey keys by their scan
// code, fixed keys, letters by Caps Lock and Shift, the digit row and
// punctuation by Shift, the numeric pad by Num Lock); 0 for none.
int KeyPressCharacter(int scanCode, int virtualKey, bool shift, bool capsLock, bool numLock);

} // namespace INPUT
