// The input devices of the host: keyboards, mice and game controllers, listed
// by a device system that opens each one as a device object, which reads its
// state on request and plays force-feedback effects. The host's own device
// system runs over SDL and lists nothing without a display; tests install a
// scripted one in its place. Names are Latin-1, like every text of the game.
#pragma once

#include <cstdint>

namespace platform {

enum class InputResult {
    Ok,
    InputLost,      // the device was taken from the program; acquire it again
    NotAcquired,
    NotExclusive,   // effects need the device acquired exclusively
    Unsupported,
    Failed,
};

// Device types of the list.
constexpr int kInputTypeMouse = 0x12;
constexpr int kInputTypeKeyboard = 0x13;
constexpr int kInputTypeJoystick = 0x14;
constexpr int kInputTypeGamepad = 0x15;
constexpr int kInputTypeDriving = 0x16;
constexpr int kInputTypeFlight = 0x17;

// Names hold at most 259 characters and their NUL.
constexpr int kInputNameSize = 260;

struct InputDeviceInfo {
    std::uint32_t instance = 0;     // distinct for every attachment of a device
    int type = 0;
    char instanceName[kInputNameSize] = {};
    char productName[kInputNameSize] = {};
};

struct InputCapabilities {
    int axes = 0;
    int buttons = 0;
    int hats = 0;
    bool attached = false;
    bool forceFeedback = false;
};

// Keys and buttons read 0x80 while down, 0 while up.
constexpr std::uint8_t kInputDown = 0x80;

// One byte per scan code: the set-1 codes, with 128 added for the keys whose
// codes come after the 0xE0 prefix (up arrow 200, numeric pad Enter 156).
constexpr int kKeyboardKeys = 256;
struct KeyboardState {
    std::uint8_t keys[kKeyboardKeys];
};

constexpr int kMouseButtons = 8;
// Motion since the last read; the wheel moves 120 a notch.
struct MouseState {
    std::int32_t x, y, z;
    std::uint8_t buttons[kMouseButtons];
};

constexpr int kJoystickButtons = 128;
constexpr int kJoystickHats = 4;
constexpr int kJoystickSliders = 2;
// Axes run from 0 to 65535 (32767 and 32768 about the centre, Y grows down);
// hats in hundredths of a degree clockwise from up.
constexpr std::uint32_t kHatCentred = 0xFFFFFFFF;
struct JoystickState {
    std::int32_t x, y, z;
    std::int32_t rx, ry, rz;
    std::int32_t sliders[kJoystickSliders];
    std::uint32_t hats[kJoystickHats];
    std::uint8_t buttons[kJoystickButtons];
};

// Force-feedback effects.
enum class ForceKind {
    Constant, Ramp, Square, Sine, Triangle, SawtoothUp, SawtoothDown,
    Spring, Damper, Inertia, Friction, Custom,
};
constexpr int kForceKindCount = 12;
constexpr std::uint32_t ForceKindBit(ForceKind kind) { return 1u << static_cast<int>(kind); }

enum class ForceCoordinates { ObjectOffsets, Cartesian, Polar, Spherical };

constexpr std::uint32_t kForceInfinite = 0xFFFFFFFF;

// Levels, magnitudes and coefficients run to 10000; times are in microseconds.
struct ForceEffect {
    ForceKind kind = ForceKind::Constant;
    ForceCoordinates coordinates = ForceCoordinates::Cartesian;
    std::uint32_t duration = 0;         // kForceInfinite: until stopped
    std::uint32_t samplePeriod = 0;     // 0: the device's own
    std::uint32_t gain = 10000;
    int triggerButton = -1;             // -1: started only by Start
    std::uint32_t triggerRepeat = 0;
    int axisCount = 0;
    int axes[3] = {};                   // 0 X, 1 Y, 2 Z
    std::int32_t direction[3] = {};
    bool hasEnvelope = false;
    std::uint32_t attackLevel = 0, attackTime = 0, fadeLevel = 0, fadeTime = 0;
    std::int32_t magnitude = 0;                     // constant
    std::int32_t rampStart = 0, rampEnd = 0;        // ramp
    struct {
        std::int32_t magnitude = 0, offset = 0, phase = 0;
        std::uint32_t period = 0;
    } periodic;                                     // square, sine, triangle, sawtooths
    struct {
        std::int32_t offset = 0, positiveCoefficient = 0, negativeCoefficient = 0;
        std::uint32_t positiveSaturation = 0, negativeSaturation = 0;
        std::int32_t deadBand = 0;
    } condition;                                    // spring, damper, inertia, friction
    struct {
        int channels = 0;
        std::uint32_t samplePeriod = 0;
        int sampleCount = 0;
        const std::int32_t* data = nullptr;
    } custom;
};

class InputEffect {
public:
    // Stops the effect and takes it off the device.
    virtual           ~InputEffect() = default;
    virtual InputResult Start() = 0;
    virtual InputResult Stop() = 0;
    virtual bool      IsPlaying() = 0;
};

// One opened device. A device of one kind answers the reads of the others
// with Failed; a device that has left answers every read with Failed and
// reports itself no longer attached.
class InputDevice {
public:
    virtual           ~InputDevice() = default;

    virtual InputResult GetInfo(InputDeviceInfo* info) = 0;
    virtual InputResult GetCapabilities(InputCapabilities* capabilities) = 0;
    // Foreground: the device reads only while the program's window has the
    // input focus. Exclusive: asked of force-feedback devices.
    virtual InputResult SetCooperativeLevel(bool exclusive, bool foreground) = 0;
    virtual InputResult Acquire() = 0;
    virtual InputResult Unacquire() = 0;
    virtual InputResult Poll() = 0;
    virtual InputResult ReadKeyboard(KeyboardState*) { return InputResult::Failed; }
    virtual InputResult ReadMouse(MouseState*) { return InputResult::Failed; }
    virtual InputResult ReadJoystick(JoystickState*) { return InputResult::Failed; }
    virtual InputResult SetAutoCentre(bool) { return InputResult::Unsupported; }
    // The kinds of effect the device can play (ForceKindBit mask).
    virtual std::uint32_t SupportedForces() { return 0; }
    // The effect is stored in *created on success; it must not outlive the
    // device.
    virtual InputResult CreateEffect(const ForceEffect&, InputEffect** created)
    {
        *created = nullptr;
        return InputResult::Unsupported;
    }
};

// Virtual keys the device system reports: letters and digits are their
// capitals and digits, the others the host's key numbers (Shift 16, Caps
// Lock 20, numeric pad 7 without Num Lock 36 Home, semicolon 186, ...).
constexpr int kVirtualKeyLeftButton = 1;
constexpr int kVirtualKeyRightButton = 2;
constexpr int kVirtualKeyMiddleButton = 4;
constexpr int kVirtualKeyShift = 16;
constexpr int kVirtualKeyCapsLock = 20;
constexpr int kVirtualKeyNumLock = 144;

class InputDeviceSystem {
public:
    virtual           ~InputDeviceSystem() = default;

    // False when no device can be had at all; Stop undoes a successful Start.
    virtual bool      Start() = 0;
    virtual void      Stop() = 0;
    // Brings the list of attached devices and their states up to date and
    // copies at most capacity entries of it; returns how many it copied.
    virtual int       ListDevices(InputDeviceInfo* devices, int capacity) = 0;
    // Null when no attached device has that instance.
    virtual InputDevice* OpenDevice(std::uint32_t instance) = 0;

    // The keyboard layout: the virtual key of a scan code (0 for none), and
    // the virtual key that types a character with 0x100 added when it needs
    // Shift (-1 for none).
    virtual int       VirtualKeyOfScanCode(int scanCode) = 0;
    virtual int       VirtualKeyOfChar(int character) = 0;
    // 0x8000 while the key (or mouse button) is down.
    virtual std::uint16_t AsyncKeyState(int virtualKey) = 0;
    // Whether Caps Lock or Num Lock is on.
    virtual bool      IsKeyToggled(int virtualKey) = 0;
};

// The device system in use: the one installed last, else the host's own.
InputDeviceSystem& GetInputDeviceSystem();
// Null puts the host's own back.
void SetInputDeviceSystem(InputDeviceSystem* system);

} // namespace platform
