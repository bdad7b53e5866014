// The scripted device system.
#include "support/input/ScriptedInput.h"

#include "platform/input/KeyLayout.h"

#include <cassert>
#include <cstdio>

using platform::InputResult;

namespace {

// Every pad axis and both sliders start at this value.
constexpr std::int32_t kScriptedAxisCentre = 32767;

// An empty queue answers Ok, so unscripted calls succeed; otherwise the oldest scripted result is
// removed and returned.
InputResult TakeResult(std::deque<InputResult>& results)
{
    if (results.empty()) return InputResult::Ok;
    const InputResult result = results.front();
    results.pop_front();
    return result;
}

} // namespace

// The effect reaches its record by index, not by pointer, because later push_backs can move the
// vector's elements; the record outlives this object and is marked deleted.
class ScriptedInput::PlayedEffect : public platform::InputEffect {
public:
    PlayedEffect(ScriptedInput& system, std::size_t index) : system_(system), index_(index) {}
    ~PlayedEffect() override { Record().deleted = true; }

    InputResult Start() override
    {
        ++Record().starts;
        // Starts are counted even when they fail; playing is set only when the device's
        // startResult is Ok.
        const InputResult result = system_.DeviceOf(Record().device).startResult;
        if (result == InputResult::Ok) Record().playing = true;
        return result;
    }

    InputResult Stop() override
    {
        // Stop always succeeds and clears playing, whatever the start did.
        ++Record().stops;
        Record().playing = false;
        return InputResult::Ok;
    }

    bool IsPlaying() override { return Record().playing; }

private:
    Effect& Record() { return system_.effects_[index_]; }

    ScriptedInput& system_;
    std::size_t index_;
};

class ScriptedInput::OpenedDevice : public platform::InputDevice {
public:
    // opened counts live objects: it goes up here and down in the destructor. The Device reference
    // stays valid because devices are held by unique_ptr and never removed, only marked detached.
    OpenedDevice(ScriptedInput& system, Device& device) : system_(system), device_(device) { ++device_.opened; }
    ~OpenedDevice() override { --device_.opened; }

    InputResult GetInfo(platform::InputDeviceInfo* info) override
    {
        *info = device_.info;
        return InputResult::Ok;
    }

    InputResult GetCapabilities(platform::InputCapabilities* capabilities) override
    {
        *capabilities = device_.capabilities;
        return InputResult::Ok;
    }

    // The cooperative level is ignored.
    InputResult SetCooperativeLevel(bool, bool) override { return InputResult::Ok; }

    // Acquires are counted even when a scripted failure is returned, and attachment is not
    // checked.
    InputResult Acquire() override
    {
        ++device_.acquires;
        return TakeResult(device_.acquireResults);
    }

    InputResult Unacquire() override { return InputResult::Ok; }
    InputResult Poll() override { return Read(); }

    InputResult ReadKeyboard(platform::KeyboardState* state) override
    {
        return ReadAs(platform::kInputTypeKeyboard, state, device_.keyboard);
    }
    InputResult ReadMouse(platform::MouseState* state) override
    {
        // Motion is cleared only after a successful read: with x set to 5, the first read gives 5
        // and the next gives 0. Buttons stay as set.
        const InputResult result = ReadAs(platform::kInputTypeMouse, state, device_.mouse);
        // Motion is counted from one read to the next.
        if (result == InputResult::Ok) device_.mouse.x = device_.mouse.y = device_.mouse.z = 0;
        return result;
    }
    InputResult ReadJoystick(platform::JoystickState* state) override
    {
        // Any device type not numerically below the joystick type may read a joystick state.
        if (device_.info.type < platform::kInputTypeJoystick) return InputResult::Failed;
        const InputResult result = Read();
        if (result == InputResult::Ok) *state = device_.joystick;
        return result;
    }

    InputResult SetAutoCentre(bool on) override
    {
        device_.autoCentre = on;
        return InputResult::Ok;
    }

    std::uint32_t SupportedForces() override { return device_.forces; }

    InputResult CreateEffect(const platform::ForceEffect& effect, platform::InputEffect** created) override
    {
        *created = nullptr;
        // A kind not in the device's forces mask gets Unsupported and leaves the result null. The
        // record stores the description and the device instance, and the new effect takes its last
        // index.
        if (!(device_.forces & platform::ForceKindBit(effect.kind))) return InputResult::Unsupported;
        system_.effects_.push_back({effect, device_.info.instance});
        *created = new PlayedEffect(system_, system_.effects_.size() - 1);
        return InputResult::Ok;
    }

private:
    // A detached device fails before taking a scripted result, so queued results wait until it is
    // attached again.
    InputResult Read()
    {
        if (!device_.capabilities.attached) return InputResult::Failed;
        return TakeResult(device_.readResults);
    }

    template <class State>
    InputResult ReadAs(int type, State* out, const State& state)
    {
        // A type mismatch fails without taking a scripted result.
        if (device_.info.type != type) return InputResult::Failed;
        const InputResult result = Read();
        if (result == InputResult::Ok) *out = state;
        return result;
    }

    ScriptedInput& system_;
    Device& device_;
};

// Installs itself as the system for its lifetime; destroying any instance clears the installed
// system to null.
ScriptedInput::ScriptedInput()
{
    platform::SetInputDeviceSystem(this);
}

ScriptedInput::~ScriptedInput()
{
    platform::SetInputDeviceSystem(nullptr);
}

std::uint32_t ScriptedInput::Attach(int type, const char* name)
{
    auto device = std::make_unique<Device>();
    // Instances start at 1 and only count up, so a detached device's instance is never reused.
    device->info.instance = nextInstance_++;
    device->info.type = type;
    // snprintf cuts names to the size of each field.
    std::snprintf(device->info.instanceName, sizeof device->info.instanceName, "%s", name);
    std::snprintf(device->info.productName, sizeof device->info.productName, "%s", name);
    device->capabilities.attached = true;
    devices_.push_back(std::move(device));
    return devices_.back()->info.instance;
}

std::uint32_t ScriptedInput::AttachKeyboard(const char* name)
{
    const std::uint32_t instance = Attach(platform::kInputTypeKeyboard, name);
    // A keyboard reports one button per key slot.
    DeviceOf(instance).capabilities.buttons = platform::kKeyboardKeys;
    return instance;
}

std::uint32_t ScriptedInput::AttachMouse(const char* name)
{
    const std::uint32_t instance = Attach(platform::kInputTypeMouse, name);
    DeviceOf(instance).capabilities.axes = 3;
    DeviceOf(instance).capabilities.buttons = 5;
    return instance;
}

std::uint32_t ScriptedInput::AttachPad(const char* name, int buttons, int hats, std::uint32_t forces)
{
    const std::uint32_t instance = Attach(platform::kInputTypeGamepad, name);
    Device& pad = DeviceOf(instance);
    pad.capabilities.axes = 4;
    pad.capabilities.buttons = buttons;
    pad.capabilities.hats = hats;
    pad.capabilities.forceFeedback = forces != 0;
    pad.forces = forces;
    platform::JoystickState& state = pad.joystick;
    // Pads start with every stick axis centred.
    state.x = state.y = state.z = state.rx = state.ry = state.rz = kScriptedAxisCentre;
    state.sliders[0] = state.sliders[1] = kScriptedAxisCentre;
    for (std::uint32_t& hat : state.hats) hat = platform::kHatCentred;
    return instance;
}

void ScriptedInput::Detach(std::uint32_t instance)
{
    // The Device is kept, so objects already open and DeviceOf still reach it.
    DeviceOf(instance).capabilities.attached = false;
}

ScriptedInput::Device& ScriptedInput::DeviceOf(std::uint32_t instance)
{
    for (auto& device : devices_) {
        if (device->info.instance == instance) return *device;
    }
    // With asserts off, an unknown instance falls back to the first device.
    assert(!"no scripted device has that instance");
    return *devices_.front();
}

void ScriptedInput::SetKey(std::uint32_t keyboard, int scanCode, bool down)
{
    // A pressed key stores kInputDown; a released one stores 0.
    DeviceOf(keyboard).keyboard.keys[scanCode] = down ? platform::kInputDown : 0;
}

void ScriptedInput::SetToggle(int virtualKey, bool on)
{
    // Only Caps Lock and Num Lock are recorded; other keys are ignored.
    if (virtualKey == platform::kVirtualKeyCapsLock) capsLock_ = on;
    if (virtualKey == platform::kVirtualKeyNumLock) numLock_ = on;
}

bool ScriptedInput::Start()
{
    ++starts;
    // Every call is counted, including the ones that fail.
    return !startFails;
}

void ScriptedInput::Stop()
{
    ++stops;
}

int ScriptedInput::ListDevices(platform::InputDeviceInfo* devices, int capacity)
{
    int count = 0;
    for (const auto& device : devices_) {
        // Attached devices are listed in the order they were attached, up to capacity; the count
        // returned is the number written, not the number attached.
        if (device->capabilities.attached && count < capacity) devices[count++] = device->info;
    }
    return count;
}

platform::InputDevice* ScriptedInput::OpenDevice(std::uint32_t instance)
{
    for (auto& device : devices_) {
        // Unknown or detached instances give null; otherwise the new object belongs to the caller,
        // and deleting it lowers opened.
        if (device->info.instance == instance && device->capabilities.attached) return new OpenedDevice(*this, *device);
    }
    return nullptr;
}

int ScriptedInput::VirtualKeyOfScanCode(int scanCode)
{
    // Scan codes map through the US layout whatever the device.
    return platform::UsVirtualKeyOfScanCode(scanCode);
}

int ScriptedInput::VirtualKeyOfChar(int character)
{
    return platform::UsVirtualKeyOfChar(character);
}

std::uint16_t ScriptedInput::AsyncKeyState(int virtualKey)
{
    // The high bit marks the key as down.
    constexpr std::uint16_t kDown = 0x8000;
    for (const auto& device : devices_) {
        if (!device->capabilities.attached) continue;
        if (device->info.type == platform::kInputTypeMouse) {
            // Only the left and right mouse buttons map, to buttons 0 and 1; any other virtual key
            // gives -1.
            const int button = virtualKey == platform::kVirtualKeyLeftButton    ? 0
                               : virtualKey == platform::kVirtualKeyRightButton ? 1
                                                                                : -1;
            if (button >= 0 && device->mouse.buttons[button]) return kDown;
        }
        if (device->info.type != platform::kInputTypeKeyboard) continue;
        // A key counts as down if it is held on any attached keyboard, so two keyboards holding it
        // both report it.
        for (int scan = 0; scan < platform::kKeyboardKeys; ++scan) {
            if (device->keyboard.keys[scan] && platform::UsVirtualKeyOfScanCode(scan) == virtualKey) return kDown;
        }
    }
    return 0;
}

bool ScriptedInput::IsKeyToggled(int virtualKey)
{
    // Toggles belong to the system, not to any one device.
    if (virtualKey == platform::kVirtualKeyCapsLock) return capsLock_;
    if (virtualKey == platform::kVirtualKeyNumLock) return numLock_;
    return false;
}
