// Joysticks and game controllers over SDL. A device SDL knows as a game
// controller reads in the generic pad layout: left stick X and Y, right stick
// Z and Z rotation, the d-pad as hat 0, and twelve buttons (west, south, east,
// north, the shoulders, the triggers, back, start and the two stick presses).
// Any other device reads its axes in the order SDL lists them.
#include "platform/input/SdlInput.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// The value of an axis or slider the device does not have.
constexpr std::int32_t kAxisCentre = 32767;
// A trigger pressed more than half way reads as a button.
constexpr Sint16 kTriggerPressed = 16384;
// RawAxis has eight slots, so a raw device reads at most eight axes.
constexpr int kMaxRawAxes = 8;

std::int32_t AxisValue(Sint16 value)
{
    // Shifts SDL's -32768..32767 up to 0..65535: -32768 gives 0, 0 gives 32768 and 32767 gives
    // 65535.
    return static_cast<std::int32_t>(value) + 32768;
}

std::uint32_t HatValue(Uint8 hat)
{
    // Directions go clockwise from up in steps of 4500, right being 9000. Centred, and any
    // combination not listed, such as up with down, read as kHatCentred.
    switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return kHatCentred;
    }
}

// Axes and sliders the device lacks read at the centre, so that no half of
// them reads as deflected.
void CentreEverything(JoystickState* state)
{
    // Zeroing first leaves every button up before the axes and hats are centred.
    std::memset(state, 0, sizeof *state);
    state->x = state->y = state->z = kAxisCentre;
    state->rx = state->ry = state->rz = kAxisCentre;
    state->sliders[0] = state->sliders[1] = kAxisCentre;
    for (std::uint32_t& hat : state->hats) hat = kHatCentred;
}

// Where the raw axes go, by how many the device has: a four-axis pad has its
// second stick on Z and Z rotation.
std::int32_t* RawAxis(JoystickState* state, int axisCount, int axis)
{
    // Only a device with exactly four axes sends axis 3 to rz, so it fills x, y, z and rz. A
    // five-axis device fills x, y, z, rx and ry. The axis must be below kMaxRawAxes.
    if (axisCount == 4 && axis == 3) return &state->rz;
    std::int32_t* const order[kMaxRawAxes] = {&state->x,  &state->y,  &state->z,          &state->rx,
                                              &state->ry, &state->rz, &state->sliders[0], &state->sliders[1]};
    return order[axis];
}

// The buttons of the generic pad layout, in order.
constexpr SDL_GameControllerButton kGenericButtons[] = {
    SDL_CONTROLLER_BUTTON_X,            SDL_CONTROLLER_BUTTON_A,         SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_Y,            SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_INVALID,      SDL_CONTROLLER_BUTTON_INVALID,   SDL_CONTROLLER_BUTTON_BACK,
    SDL_CONTROLLER_BUTTON_START,        SDL_CONTROLLER_BUTTON_LEFTSTICK, SDL_CONTROLLER_BUTTON_RIGHTSTICK,
};
// Slots 6 and 7 are INVALID in the table and are filled from the trigger axes instead.
constexpr int kGenericLeftTrigger = 6;
constexpr int kGenericRightTrigger = 7;
constexpr int kGenericButtonCount = static_cast<int>(sizeof kGenericButtons / sizeof kGenericButtons[0]);

class SdlJoystick : public SdlDevice {
public:
    SdlJoystick(const InputDeviceInfo& info, SDL_Joystick* joystick, SDL_GameController* controller)
        : SdlDevice(info), joystick_(joystick), controller_(controller)
    {
        // Haptics are opened only when Start brought that subsystem up. If opening fails, haptic_
        // stays null and rumble serves as the fallback.
        if (SDL_WasInit(SDL_INIT_HAPTIC) && SDL_JoystickIsHaptic(joystick_) == SDL_TRUE)
            haptic_ = SDL_HapticOpenFromJoystick(joystick_);
    }

    ~SdlJoystick() override
    {
        // A controller's joystick came from the controller and goes with it, so only one of the
        // two is closed.
        if (haptic_) SDL_HapticClose(haptic_);
        if (controller_)
            SDL_GameControllerClose(controller_);
        else
            SDL_JoystickClose(joystick_);
    }

    InputResult GetCapabilities(InputCapabilities* capabilities) override
    {
        // A controller reports the fixed generic layout. A raw device reports SDL's counts,
        // clamped to what JoystickState holds.
        if (controller_) {
            *capabilities = {4, kGenericButtonCount, 1, false, false};
        } else {
            capabilities->axes = std::clamp(SDL_JoystickNumAxes(joystick_), 0, kMaxRawAxes);
            capabilities->buttons = std::clamp(SDL_JoystickNumButtons(joystick_), 0, kJoystickButtons);
            capabilities->hats = std::clamp(SDL_JoystickNumHats(joystick_), 0, kJoystickHats);
        }
        capabilities->attached = SDL_JoystickGetAttached(joystick_) == SDL_TRUE;
        // Rumble alone also counts as force feedback.
        capabilities->forceFeedback = haptic_ || SDL_JoystickHasRumble(joystick_) == SDL_TRUE;
        return InputResult::Ok;
    }

    InputResult Poll() override
    {
        // A detached device fails before the acquisition check, so it keeps its acquisition.
        if (SDL_JoystickGetAttached(joystick_) != SDL_TRUE) return InputResult::Failed;
        return SdlDevice::Poll();
    }

    InputResult ReadJoystick(JoystickState* state) override
    {
        if (SDL_JoystickGetAttached(joystick_) != SDL_TRUE) return InputResult::Failed;
        if (const InputResult ready = ReadyToRead(); ready != InputResult::Ok) return ready;
        // Each read starts from centred axes and hats and released buttons, so nothing lingers
        // from an earlier read.
        CentreEverything(state);
        if (controller_)
            ReadGeneric(state);
        else
            ReadRaw(state);
        return InputResult::Ok;
    }

    InputResult SetAutoCentre(bool on) override
    {
        // Autocentre needs a haptic device that reports the feature, so rumble-only devices answer
        // Unsupported. On is strength 100 and off is 0.
        if (!haptic_ || !(SDL_HapticQuery(haptic_) & SDL_HAPTIC_AUTOCENTER)) return InputResult::Unsupported;
        return SDL_HapticSetAutocenter(haptic_, on ? 100 : 0) == 0 ? InputResult::Ok : InputResult::Failed;
    }

    std::uint32_t SupportedForces() override
    {
        // A haptic device takes precedence over rumble, in the same order as CreateEffect uses.
        if (haptic_) return HapticForces(haptic_);
        return SDL_JoystickHasRumble(joystick_) == SDL_TRUE ? kRumbleForces : 0;
    }

    InputResult CreateEffect(const ForceEffect& effect, InputEffect** created) override
    {
        *created = nullptr;
        if (haptic_) return CreateHapticEffect(haptic_, effect, created);
        if (SDL_JoystickHasRumble(joystick_) == SDL_TRUE) return CreateRumbleEffect(joystick_, effect, created);
        return InputResult::Unsupported;
    }

private:
    void ReadRaw(JoystickState* state)
    {
        const int axes = std::clamp(SDL_JoystickNumAxes(joystick_), 0, kMaxRawAxes);
        // Axes the device lacks keep their centred value. A four-axis pad leaves rx, ry and the
        // sliders at kAxisCentre.
        for (int a = 0; a < axes; ++a) *RawAxis(state, axes, a) = AxisValue(SDL_JoystickGetAxis(joystick_, a));
        const int hats = std::clamp(SDL_JoystickNumHats(joystick_), 0, kJoystickHats);
        for (int h = 0; h < hats; ++h) state->hats[h] = HatValue(SDL_JoystickGetHat(joystick_, h));
        const int buttons = std::clamp(SDL_JoystickNumButtons(joystick_), 0, kJoystickButtons);
        // Buttons beyond kJoystickButtons are never read.
        for (int b = 0; b < buttons; ++b) state->buttons[b] = SDL_JoystickGetButton(joystick_, b) ? kInputDown : 0;
    }

    void ReadGeneric(JoystickState* state)
    {
        auto axis = [this](SDL_GameControllerAxis a) { return SDL_GameControllerGetAxis(controller_, a); };
        auto pressed = [this](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(controller_, b) != 0; };
        // The right stick goes to z and rz, while rx, ry and the sliders stay centred. The
        // triggers are read only as the buttons below.
        state->x = AxisValue(axis(SDL_CONTROLLER_AXIS_LEFTX));
        state->y = AxisValue(axis(SDL_CONTROLLER_AXIS_LEFTY));
        state->z = AxisValue(axis(SDL_CONTROLLER_AXIS_RIGHTX));
        state->rz = AxisValue(axis(SDL_CONTROLLER_AXIS_RIGHTY));
        for (int b = 0; b < kGenericButtonCount; ++b) {
            if (kGenericButtons[b] != SDL_CONTROLLER_BUTTON_INVALID && pressed(kGenericButtons[b]))
                state->buttons[b] = kInputDown;
        }
        // A trigger pushed past kTriggerPressed, such as one at 20000, presses slot 6 or 7. A
        // trigger at exactly 16384 does not.
        if (axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT) > kTriggerPressed) state->buttons[kGenericLeftTrigger] = kInputDown;
        if (axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > kTriggerPressed) state->buttons[kGenericRightTrigger] = kInputDown;
        // The d-pad is turned into SDL hat bits so that HatValue can map it. Opposite directions
        // held together read as centred.
        Uint8 hat = SDL_HAT_CENTERED;
        if (pressed(SDL_CONTROLLER_BUTTON_DPAD_UP)) hat |= SDL_HAT_UP;
        if (pressed(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) hat |= SDL_HAT_RIGHT;
        if (pressed(SDL_CONTROLLER_BUTTON_DPAD_DOWN)) hat |= SDL_HAT_DOWN;
        if (pressed(SDL_CONTROLLER_BUTTON_DPAD_LEFT)) hat |= SDL_HAT_LEFT;
        state->hats[0] = HatValue(hat);
    }

    SDL_Joystick*     joystick_;
    SDL_GameController* controller_;    // null for a device read raw
    SDL_Haptic*       haptic_ = nullptr;
};

} // namespace

InputDevice* OpenSdlJoystick(int index, const InputDeviceInfo& info)
{
    // A game controller that fails to open as one is retried as a plain joystick. The result is
    // null if both attempts fail, and the caller owns the device.
    if (SDL_IsGameController(index)) {
        if (SDL_GameController* controller = SDL_GameControllerOpen(index))
            return new SdlJoystick(info, SDL_GameControllerGetJoystick(controller), controller);
    }
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    return joystick ? new SdlJoystick(info, joystick, nullptr) : nullptr;
}

} // namespace platform
