// The devices of the device layer: set-up, acquiring, and the polls that turn
// state changes into events.
#include "cmn/app/input/Device.h"

#include "cmn/app/input/DeviceManager.h"
#include "cmn/app/input/Effect.h"
#include "cmn/core/TickTimer.h"
#include "platform/input/Input.h"
#include "platform/input/KeyLayout.h"
#include "cmn/core/Thread.h"

#include <cstring>
#include <iterator>

namespace INPUT {

namespace {

// Scan codes of the modifier keys.
constexpr int kScanLeftShift = 42;
// Copies a platform name of at most platform::kInputNameSize characters, cut to 259 so the
// terminator always fits; a name that fills the platform buffer without a terminator stops at that
// size.
constexpr int kScanRightShift = 54;
constexpr int kScanLeftCtrl = 29;
constexpr int kScanRightCtrl = 157;
constexpr int kScanLeftAlt = 56;
constexpr int kScanRightAlt = 184;

void CopyName(char (&to)[kDeviceNameSize], const char* from)
{
    std::size_t n = strnlen(from, platform::kInputNameSize);
    if (n > kDeviceNameSize - 1) n = kDeviceNameSize - 1;
    std::memcpy(to, from, n);
    to[n] = '\0';
}

// Builds an event stamped with the current tick count; values stay zero and next stays null until
// the caller or the ring sets them.
DeviceEvent EventOf(Device& device, DeviceEventState state, DeviceEventType type, int index)
{
    DeviceEvent event;
    event.device = &device;
    event.state = state;
    event.type = type;
    event.index = index;
    event.time = GetTimerTicks();
    return event;
}

DeviceEventState ButtonState(bool down)
{
    return down ? kEventPressed : kEventReleased;
}

} // namespace

Device::Device(DeviceManager& manager, DeviceKind kind, std::uint32_t instance)
    : kind_(kind), instance_(instance), manager_(manager)
{
    // Registration comes before the platform device is opened, so a device whose open or info read
    // fails is still in the manager's list and is polled, returning read failures.
    manager_.Register(*this);
    platform::InputDeviceSystem* system = manager_.GetDeviceSystem();
    // With no device system, device_ stays null, and Acquire, Release and each Poll return early.
    device_ = system ? system->OpenDevice(instance) : nullptr;
    if (!device_) return;
    platform::InputDeviceInfo info;
    if (device_->GetInfo(&info) != platform::InputResult::Ok) return;
    CopyName(instanceName_, info.instanceName);
    CopyName(productName_, info.productName);
    // Reached only after the names are read; a failed GetInfo leaves both names empty and skips
    // this request.
    if (manager_.GetConfig().cooperativeWindow) device_->SetCooperativeLevel(true, true);
}

Device::~Device()
{
    Release();
    manager_.Unregister(*this);
}

int Device::Acquire()
{
    if (!device_) return kDeviceAcquireFailed;
    platform::InputResult result;
    while ((result = device_->Acquire()) == platform::InputResult::InputLost) SleepAlertable(0);
    return result == platform::InputResult::Ok ? kDeviceOk : kDeviceAcquireFailed;
}

void Device::Release()
{
    if (!device_) return;
    device_->Unacquire();
    // Null afterwards, so a later Release, such as the destructor's, does nothing.
    delete device_;
    device_ = nullptr;
}

Keyboard::Keyboard(DeviceManager& manager, std::uint32_t instance) : Device(manager, kDeviceKeyboard, instance) {}

std::uint8_t Keyboard::KeyState(int scanCode) const
{
    // Scan codes outside the block read as 0 (up) instead of indexing past it.
    return scanCode >= 0 && scanCode < kKeyboardStateSize ? state_.keys[scanCode] : 0;
}

std::int32_t Keyboard::Modifiers() const
{
    // Built from the stored state, which Poll updates scan code by scan code; during a poll, a
    // modifier with a higher scan code than the key being reported still shows its previous poll's
    // state (e.g. right Alt at 184 for a key at 30).
    std::int32_t bits = 0;
    if (state_.keys[kScanLeftShift] || state_.keys[kScanRightShift]) bits |= kModifierShift;
    if (state_.keys[kScanLeftCtrl] || state_.keys[kScanRightCtrl]) bits |= kModifierCtrl;
    if (state_.keys[kScanLeftAlt] || state_.keys[kScanRightAlt]) bits |= kModifierAlt;
    return bits;
}

int Keyboard::Poll()
{
    platform::InputDevice* device = GetPlatformDevice();
    platform::KeyboardState read;
    // A failed read tries to acquire again and reports nothing; the next Update's poll reads
    // again.
    if (!device || device->ReadKeyboard(&read) != platform::InputResult::Ok) {
        Acquire();
        return kDeviceReadFailed;
    }
    platform::InputDeviceSystem& system = *GetManager().GetDeviceSystem();
    // Only changed bytes make events, so a key held down gives one press and, when let go, one
    // release.
    for (int scan = 0; scan < kKeyboardStateSize; ++scan) {
        if (read.keys[scan] == state_.keys[scan]) continue;
        state_.keys[scan] = read.keys[scan];
        // The whole byte decides whether the key changed; only its down bit decides press or
        // release.
        const bool down = (read.keys[scan] & kKeyDown) != 0;
        DeviceEvent event = EventOf(*this, ButtonState(down), kEventButton, scan);
        event.values[0] = system.VirtualKeyOfScanCode(scan);
        // values[1] stays 0 for releases, since only a press gets a character.
        event.values[2] = Modifiers();
        if (down) {
            // Caps Lock and Num Lock come from the device system's toggle state, not from the
            // keyboard block.
            event.values[1] = KeyPressCharacter(scan, event.values[0], (event.values[2] & kModifierShift) != 0,
                                                system.IsKeyToggled(platform::kVirtualKeyCapsLock),
                                                system.IsKeyToggled(platform::kVirtualKeyNumLock));
        }
        GetManager().PushEvent(event);
    }
    return kDeviceOk;
}

Mouse::Mouse(DeviceManager& manager, std::uint32_t instance) : Device(manager, kDeviceMouse, instance) {}

int Mouse::Poll()
{
    platform::InputDevice* device = GetPlatformDevice();
    platform::MouseState read;
    if (!device || device->ReadMouse(&read) != platform::InputResult::Ok) {
        Acquire();
        return kDeviceReadFailed;
    }
    // Motion is per read; a read with no motion leaves the last nonzero motion in the state and
    // pushes no axis event.
    if (read.x || read.y || read.z) {
        state_.x = read.x;
        state_.y = read.y;
        state_.z = read.z;
        GetManager().PushEvent(EventOf(*this, kEventMoved, kEventMouseAxes, 0));
    }
    // Buttons are reported on change only, like keys, with the button number as index.
    for (int b = 0; b < kMouseButtonCount; ++b) {
        if (read.buttons[b] == state_.buttons[b]) continue;
        state_.buttons[b] = read.buttons[b];
        GetManager().PushEvent(EventOf(*this, ButtonState(read.buttons[b] != 0), kEventButton, b));
    }
    return kDeviceOk;
}

GameController::GameController(DeviceManager& manager, std::uint32_t instance, int controllerNumber)
    : Device(manager, kDeviceGameController, instance)
{
    controllerNumber_ = controllerNumber;
    exclusive_ = manager.GetConfig().cooperativeWindow;
    platform::InputDevice* device = GetPlatformDevice();
    platform::InputCapabilities capabilities;
    if (!device || device->GetCapabilities(&capabilities) != platform::InputResult::Ok) return;
    axisCount_ = capabilities.axes;
    // Clamped so ReportChanges never loops past the state arrays, e.g. 200 reported buttons give
    // 128; axisCount_ is kept as reported.
    buttonCount_ = capabilities.buttons < kControllerButtonCount ? capabilities.buttons : kControllerButtonCount;
    hatCount_ = capabilities.hats < kControllerHatCount ? capabilities.hats : kControllerHatCount;
    capabilityFlags_ = (capabilities.attached ? kDeviceAttached : 0) |
                       (capabilities.forceFeedback ? kDeviceForceFeedback : 0);
    // Auto-centring goes off for every controller whose capabilities were read, with or without
    // force feedback.
    device->SetAutoCentre(false);
    // Without force feedback the mask stays 0 and CreateEffect returns null.
    if (!capabilities.forceFeedback) return;
    effectMask_ = EffectMaskOf(device->SupportedForces());
}

GameController::~GameController()
{
    // A slot this controller used may since have been initialised for another device, so it is
    // given back only while this controller still owns it.
    if (currentEffect_ && currentEffect_->GetOwner() == this) currentEffect_->ReleaseSlot();
}

Effect* GameController::CreateEffect(const EffectParams& params)
{
    if (!(capabilityFlags_ & kDeviceForceFeedback)) return nullptr;
    Effect* effect = GetManager().FreeEffect();
    if (!effect) return nullptr;
    // Only the newest effect is remembered; an earlier one is no longer reachable through
    // CurrentEffect.
    currentEffect_ = effect;
    effect->Init(*this, params);
    return effect;
}

int GameController::Poll()
{
    platform::InputDevice* device = GetPlatformDevice();
    if (!device) return kDeviceReadFailed;
    // The device is polled before ReadJoystick; a failed poll tries to acquire again, while a
    // failed read only returns the failure.
    if (device->Poll() != platform::InputResult::Ok) {
        Acquire();
        return kDeviceReadFailed;
    }
    platform::JoystickState read;
    if (device->ReadJoystick(&read) != platform::InputResult::Ok) return kDeviceReadFailed;
    // Holds the push result, so a connection event lost to a full ring is pushed again at the next
    // poll; it always goes ahead of this poll's change events.
    if (!connectedReported_) connectedReported_ = GetManager().PushEvent(EventOf(*this, kEventConnected, kEventButton, 0));
    ControllerState converted;
    converted.axes[0] = read.x;
    converted.axes[1] = read.y;
    converted.axes[2] = read.z;
    converted.rotations[0] = read.rx;
    converted.rotations[1] = read.ry;
    converted.rotations[2] = read.rz;
    for (int s = 0; s < kControllerSliderCount; ++s) converted.sliders[s] = read.sliders[s];
    for (int h = 0; h < kControllerHatCount; ++h) converted.hats[h] = read.hats[h];
    // Buttons become 128 or 0, so a raw value that changes while staying nonzero makes no event.
    for (int b = 0; b < kControllerButtonCount; ++b) converted.buttons[b] = read.buttons[b] ? kButtonDown : 0;
    ReportChanges(converted);
    return kDeviceOk;
}

void GameController::ReportChanges(const ControllerState& read)
{
    // Compares three values as a group: any change among X, Y and Z makes one event with index 0.
    auto changed = [](const std::int32_t* a, const std::int32_t* b) { return std::memcmp(a, b, 3 * sizeof *a) != 0; };
    DeviceManager& manager = GetManager();
    if (changed(read.axes, state_.axes)) manager.PushEvent(EventOf(*this, kEventMoved, kEventControllerAxes, 0));
    if (changed(read.rotations, state_.rotations))
        manager.PushEvent(EventOf(*this, kEventMoved, kEventControllerRotations, 0));
    for (int s = 0; s < kControllerSliderCount; ++s) {
        if (read.sliders[s] != state_.sliders[s]) manager.PushEvent(EventOf(*this, kEventMoved, kEventSlider, s));
    }
    // Hats and buttons beyond the counts read from the capabilities never make events, though
    // their values are still stored below.
    for (int h = 0; h < hatCount_; ++h) {
        if (read.hats[h] != state_.hats[h]) manager.PushEvent(EventOf(*this, kEventMoved, kEventHat, h));
    }
    for (int b = 0; b < buttonCount_; ++b) {
        if (read.buttons[b] != state_.buttons[b])
            manager.PushEvent(EventOf(*this, ButtonState(read.buttons[b] != 0), kEventButton, b));
    }
    // Stored after comparing, so each event compares against the previous poll.
    state_ = read;
}

int KeyPressCharacter(int scanCode, int virtualKey, bool shift, bool capsLock, bool numLock)
{
    // The grey navigation keys and the numeric pad's divide go by their scan
    // codes, which no rule below gives a character (but divide).
    constexpr int kGreyKeys[] = {181, 199, 200, 201, 203, 205, 207, 208, 209, 210, 211};
    constexpr int kScanPadEnter = 156;
    for (int grey : kGreyKeys) {
        // A grey key's virtual key becomes its scan code, so it types only through a case matching
        // that code (181 gives '/').
        if (scanCode == grey) virtualKey = scanCode;
    }
    // Pad Enter starts at 13 and keeps it unless a later step sets another value.
    int c = scanCode == kScanPadEnter ? 13 : 0;
    switch (virtualKey) {
    // These virtual keys type their own value as the character.
    case 8: case 9: case 13: case 27: case 32: c = virtualKey; break;
    case 106: c = '*'; break;
    case 107: c = '+'; break;
    case 109: c = '-'; break;
    case 181: c = '/'; break;
    default:
        if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9')) c = virtualKey;
        break;
    }
    // Letters leave the switch in capitals and are lowered without Caps Lock; with the platform
    // lookup giving 0, 'A' plain gives 'a', with Shift 'A', with Caps Lock 'A', with both 'a'.
    if (!capsLock && c >= 'A' && c <= 'Z') c += 'a' - 'A';
    // A nonzero result of the platform's US lookup for the key and Shift replaces whatever came
    // before, letters included.
    if (const int typed = platform::UsCharacterOfVirtualKey(virtualKey, shift))
        c = typed;
    else if (shift && c >= 'a' && c <= 'z')
        c -= 'a' - 'A';
    else if (shift && c >= 'A' && c <= 'Z')
        c += 'a' - 'A';
    // Checked last, so with Num Lock on these pad keys type their digit whatever earlier steps
    // gave; with it off they keep that result.
    if (numLock) {
        // The numeric pad's keys, which read as navigation keys.
        constexpr struct {
            int virtualKey;
            char digit;
        } kPadDigits[] = {{12, '5'}, {33, '9'}, {34, '3'}, {35, '1'}, {36, '7'}, {37, '4'},
                          {38, '8'}, {39, '6'}, {40, '2'}, {45, '0'}, {46, '.'}};
        for (const auto& key : kPadDigits) {
            if (key.virtualKey == virtualKey) c = key.digit;
        }
    }
    return c;
}

} // namespace INPUT
