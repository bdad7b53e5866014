// A scripted device system: installed in place of the host's for its lifetime,
// it lists the keyboards, mice and pads a test attaches, hands out the states
// the test sets, answers reads and acquires with scripted failures, and
// records the force-feedback effects played. The keyboard layout is US.
#pragma once

#include "platform/input/Input.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class ScriptedInput : public platform::InputDeviceSystem {
public:
    // One attached (or since detached) device and what it answers.
    struct Device {
        platform::InputDeviceInfo info;
        platform::InputCapabilities capabilities;
        std::uint32_t forces = 0;
        platform::KeyboardState keyboard = {};
        platform::MouseState mouse = {};
        platform::JoystickState joystick = {};
        // The next reads (state reads and polls) and acquires answer these,
        // oldest first; then Ok.
        std::deque<platform::InputResult> readResults;
        std::deque<platform::InputResult> acquireResults;
        // Effect starts answer this while it is not Ok.
        platform::InputResult startResult = platform::InputResult::Ok;
        bool autoCentre = true;
        int acquires = 0;
        int opened = 0;     // device objects made of it and not yet deleted
    };

    // An effect made on a device, kept after its object is deleted.
    struct Effect {
        platform::ForceEffect description;
        std::uint32_t device = 0;
        int starts = 0;
        int stops = 0;
        bool playing = false;
        bool deleted = false;
    };

                      ScriptedInput();
                      ~ScriptedInput() override;

    // Each returns the new device's instance. A pad's joystick state starts
    // centred with every hat centred.
    std::uint32_t     AttachKeyboard(const char* name = "Keyboard");
    std::uint32_t     AttachMouse(const char* name = "Mouse");
    std::uint32_t     AttachPad(const char* name, int buttons = 12, int hats = 1, std::uint32_t forces = 0);
    // The device leaves the list; its open objects read Failed.
    void              Detach(std::uint32_t instance);
    Device&           DeviceOf(std::uint32_t instance);
    void              SetKey(std::uint32_t keyboard, int scanCode, bool down);

    void              SetToggle(int virtualKey, bool on);
    const std::vector<Effect>& Effects() const { return effects_; }

    // When set, Start answers false.
    bool              startFails = false;
    int               starts = 0;
    int               stops = 0;

    bool              Start() override;
    void              Stop() override;
    int               ListDevices(platform::InputDeviceInfo* devices, int capacity) override;
    platform::InputDevice* OpenDevice(std::uint32_t instance) override;
    int               VirtualKeyOfScanCode(int scanCode) override;
    int               VirtualKeyOfChar(int character) override;
    std::uint16_t     AsyncKeyState(int virtualKey) override;
    bool              IsKeyToggled(int virtualKey) override;

private:
    class OpenedDevice;
    class PlayedEffect;

    std::uint32_t     Attach(int type, const char* name);

    std::uint32_t     nextInstance_ = 1;
    std::vector<std::unique_ptr<Device>> devices_;
    std::vector<Effect> effects_;
    bool              capsLock_ = false;
    bool              numLock_ = false;
};
