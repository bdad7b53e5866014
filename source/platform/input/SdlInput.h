// The host's device system over SDL, shared by the files that make it up; not
// for the layer's callers.
#pragma once

// Defined only while the library's own sources compile.
#ifndef QOR_PLATFORM_INPUT_SOURCES
#error "platform/input/SdlInput.h is internal to the platform's input layer"
#endif

#include "platform/input/Input.h"

#include <SDL.h>

namespace platform {

InputDeviceSystem& HostInputDeviceSystem();

// Acquiring and the cooperative level, as every device of the host has them.
class SdlDevice : public InputDevice {
public:
    explicit          SdlDevice(const InputDeviceInfo& info) : info_(info) {}

    InputResult       GetInfo(InputDeviceInfo* info) override;
    InputResult       SetCooperativeLevel(bool exclusive, bool foreground) override;
    // Fails while a foreground device's program has no input focus.
    InputResult       Acquire() override;
    InputResult       Unacquire() override;
    InputResult       Poll() override { return ReadyToRead(); }

protected:
    // Ok while the device may be read. A foreground device whose program has
    // lost the focus is unacquired and answers InputLost once.
    InputResult       ReadyToRead();

    InputDeviceInfo   info_;

private:
    bool              foreground_ = false;
    bool              acquired_ = false;
};

// A joystick or game controller of SDL's list by its index there; a device
// that SDL knows as a game controller reads in the generic pad layout.
InputDevice*      OpenSdlJoystick(int index, const InputDeviceInfo& info);

// Force feedback through SDL's haptic interface, or through the rumble of a
// device that has no haptic one.
std::uint32_t     HapticForces(SDL_Haptic* haptic);
InputResult       CreateHapticEffect(SDL_Haptic* haptic, const ForceEffect& effect, InputEffect** created);
// Rumble plays the strength of the effects that have one.
constexpr std::uint32_t kRumbleForces =
    ForceKindBit(ForceKind::Constant) | ForceKindBit(ForceKind::Ramp) | ForceKindBit(ForceKind::Square) |
    ForceKindBit(ForceKind::Sine) | ForceKindBit(ForceKind::Triangle) | ForceKindBit(ForceKind::SawtoothUp) |
    ForceKindBit(ForceKind::SawtoothDown);
InputResult       CreateRumbleEffect(SDL_Joystick* joystick, const ForceEffect& effect, InputEffect** created);

} // namespace platform
