// The host's device system over SDL: the keyboard and the mouse of the
// program's window, and the joysticks and game controllers SDL finds, listed
// only while the window system has a display.
#include "platform/input/KeyLayout.h"
#include "platform/input/SdlInput.h"
#include "platform/window/Window.h"

#include <atomic>
#include <cstring>
#include <iterator>

namespace platform {

InputResult SdlDevice::GetInfo(InputDeviceInfo* info)
{
    *info = info_;
    return InputResult::Ok;
}

// Only the foreground flag is kept and the exclusive flag is ignored; foreground decides whether
// Acquire and ReadyToRead require the program's window to have keyboard focus.
InputResult SdlDevice::SetCooperativeLevel(bool, bool foreground)
{
    foreground_ = foreground;
    return InputResult::Ok;
}

InputResult SdlDevice::Acquire()
{
    // A foreground device cannot be acquired while no window of the program has the keyboard
    // focus. A background device is acquired at any time.
    if (foreground_ && !SDL_GetKeyboardFocus()) return InputResult::Failed;
    acquired_ = true;
    return InputResult::Ok;
}

InputResult SdlDevice::Unacquire()
{
    acquired_ = false;
    return InputResult::Ok;
}

InputResult SdlDevice::ReadyToRead()
{
    // A read before Acquire, or after Unacquire, answers NotAcquired and leaves the caller's state
    // untouched.
    if (!acquired_) return InputResult::NotAcquired;
    // Losing focus drops the acquisition. The read that notices it answers InputLost, and later
    // reads answer NotAcquired until Acquire succeeds again.
    if (foreground_ && !SDL_GetKeyboardFocus()) {
        acquired_ = false;
        return InputResult::InputLost;
    }
    return InputResult::Ok;
}

namespace {

// The fixed ids of the keyboard and the mouse. They stay below kJoystickInstanceBase, so no
// joystick instance can equal them.
constexpr std::uint32_t kKeyboardInstance = 1;
constexpr std::uint32_t kMouseInstance = 2;
// Joystick instances are SDL's instance ids above this.
constexpr std::uint32_t kJoystickInstanceBase = 0x100;
// Wheel units added per notch. Two notches up between reads give 240, and one notch down gives
// -120.
constexpr int kWheelNotch = 120;

// SDL's key positions and the scan codes the game reads.
struct ScanCodeOfKey {
    SDL_Scancode key;
    int scanCode;
};
// Scan codes here are also indices into KeyboardState::keys in ReadKeyboard, so every one must be
// a valid index there. Scan code 43 is listed twice, once for SDL's backslash and once for its
// non-US hash key.
constexpr ScanCodeOfKey kScanCodesOfKeys[] = {
    {SDL_SCANCODE_ESCAPE, 1}, {SDL_SCANCODE_1, 2}, {SDL_SCANCODE_2, 3}, {SDL_SCANCODE_3, 4}, {SDL_SCANCODE_4, 5},
    {SDL_SCANCODE_5, 6}, {SDL_SCANCODE_6, 7}, {SDL_SCANCODE_7, 8}, {SDL_SCANCODE_8, 9}, {SDL_SCANCODE_9, 10},
    {SDL_SCANCODE_0, 11}, {SDL_SCANCODE_MINUS, 12}, {SDL_SCANCODE_EQUALS, 13}, {SDL_SCANCODE_BACKSPACE, 14},
    {SDL_SCANCODE_TAB, 15}, {SDL_SCANCODE_Q, 16}, {SDL_SCANCODE_W, 17}, {SDL_SCANCODE_E, 18}, {SDL_SCANCODE_R, 19},
    {SDL_SCANCODE_T, 20}, {SDL_SCANCODE_Y, 21}, {SDL_SCANCODE_U, 22}, {SDL_SCANCODE_I, 23}, {SDL_SCANCODE_O, 24},
    {SDL_SCANCODE_P, 25}, {SDL_SCANCODE_LEFTBRACKET, 26}, {SDL_SCANCODE_RIGHTBRACKET, 27},
    {SDL_SCANCODE_RETURN, 28}, {SDL_SCANCODE_LCTRL, 29}, {SDL_SCANCODE_A, 30}, {SDL_SCANCODE_S, 31},
    {SDL_SCANCODE_D, 32}, {SDL_SCANCODE_F, 33}, {SDL_SCANCODE_G, 34}, {SDL_SCANCODE_H, 35}, {SDL_SCANCODE_J, 36},
    {SDL_SCANCODE_K, 37}, {SDL_SCANCODE_L, 38}, {SDL_SCANCODE_SEMICOLON, 39}, {SDL_SCANCODE_APOSTROPHE, 40},
    {SDL_SCANCODE_GRAVE, 41}, {SDL_SCANCODE_LSHIFT, 42}, {SDL_SCANCODE_BACKSLASH, 43},
    {SDL_SCANCODE_NONUSHASH, 43}, {SDL_SCANCODE_Z, 44}, {SDL_SCANCODE_X, 45}, {SDL_SCANCODE_C, 46},
    {SDL_SCANCODE_V, 47}, {SDL_SCANCODE_B, 48}, {SDL_SCANCODE_N, 49}, {SDL_SCANCODE_M, 50},
    {SDL_SCANCODE_COMMA, 51}, {SDL_SCANCODE_PERIOD, 52}, {SDL_SCANCODE_SLASH, 53}, {SDL_SCANCODE_RSHIFT, 54},
    {SDL_SCANCODE_KP_MULTIPLY, 55}, {SDL_SCANCODE_LALT, 56}, {SDL_SCANCODE_SPACE, 57},
    {SDL_SCANCODE_CAPSLOCK, 58}, {SDL_SCANCODE_F1, 59}, {SDL_SCANCODE_F2, 60}, {SDL_SCANCODE_F3, 61},
    {SDL_SCANCODE_F4, 62}, {SDL_SCANCODE_F5, 63}, {SDL_SCANCODE_F6, 64}, {SDL_SCANCODE_F7, 65},
    {SDL_SCANCODE_F8, 66}, {SDL_SCANCODE_F9, 67}, {SDL_SCANCODE_F10, 68}, {SDL_SCANCODE_NUMLOCKCLEAR, 69},
    {SDL_SCANCODE_SCROLLLOCK, 70}, {SDL_SCANCODE_KP_7, 71}, {SDL_SCANCODE_KP_8, 72}, {SDL_SCANCODE_KP_9, 73},
    {SDL_SCANCODE_KP_MINUS, 74}, {SDL_SCANCODE_KP_4, 75}, {SDL_SCANCODE_KP_5, 76}, {SDL_SCANCODE_KP_6, 77},
    {SDL_SCANCODE_KP_PLUS, 78}, {SDL_SCANCODE_KP_1, 79}, {SDL_SCANCODE_KP_2, 80}, {SDL_SCANCODE_KP_3, 81},
    {SDL_SCANCODE_KP_0, 82}, {SDL_SCANCODE_KP_PERIOD, 83}, {SDL_SCANCODE_NONUSBACKSLASH, 86},
    {SDL_SCANCODE_F11, 87}, {SDL_SCANCODE_F12, 88}, {SDL_SCANCODE_KP_ENTER, 156}, {SDL_SCANCODE_RCTRL, 157},
    {SDL_SCANCODE_KP_DIVIDE, 181}, {SDL_SCANCODE_PRINTSCREEN, 183}, {SDL_SCANCODE_RALT, 184},
    {SDL_SCANCODE_PAUSE, 197}, {SDL_SCANCODE_HOME, 199}, {SDL_SCANCODE_UP, 200}, {SDL_SCANCODE_PAGEUP, 201},
    {SDL_SCANCODE_LEFT, 203}, {SDL_SCANCODE_RIGHT, 205}, {SDL_SCANCODE_END, 207}, {SDL_SCANCODE_DOWN, 208},
    {SDL_SCANCODE_PAGEDOWN, 209}, {SDL_SCANCODE_INSERT, 210}, {SDL_SCANCODE_DELETE, 211},
    {SDL_SCANCODE_LGUI, 219}, {SDL_SCANCODE_RGUI, 220}, {SDL_SCANCODE_APPLICATION, 221},
};

// SDL's key position of a scan code, SDL_SCANCODE_UNKNOWN for none.
SDL_Scancode KeyOfScanCode(int scanCode)
{
    // A linear search in table order. For a scan code listed twice, such as 43, the first entry
    // wins, which here is the backslash.
    for (const ScanCodeOfKey& k : kScanCodesOfKeys) {
        if (k.scanCode == scanCode) return k.key;
    }
    return SDL_SCANCODE_UNKNOWN;
}

// The wheel is reported only as events, which the window system's pump takes
// from the queue: a watch sees each of them as it is queued.
std::atomic<int> g_wheelMotion{0};

// The accumulator is atomic because the watch adds to it as SDL queues events, while ReadMouse
// takes and zeroes it.
int SDLCALL WatchWheel(void*, SDL_Event* event)
{
    if (event->type == SDL_MOUSEWHEEL) {
        // SDL reports a flipped wheel with y reversed, so negating it restores the physical
        // direction. A flipped y of 1 adds -120.
        const int notches = event->wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event->wheel.y : event->wheel.y;
        g_wheelMotion += notches * kWheelNotch;
    }
    return 0;
}

class SdlKeyboard : public SdlDevice {
public:
    using SdlDevice::SdlDevice;

    InputResult GetCapabilities(InputCapabilities* capabilities) override
    {
        *capabilities = {0, kKeyboardKeys, 0, true, false};
        return InputResult::Ok;
    }

    InputResult ReadKeyboard(KeyboardState* state) override
    {
        // NotAcquired or InputLost from ReadyToRead is passed on, and the state is left as it was.
        if (const InputResult ready = ReadyToRead(); ready != InputResult::Ok) return ready;
        int count = 0;
        // SDL's array is indexed by SDL_Scancode and reflects the events pumped so far. The count
        // guards against reading past its end.
        const Uint8* keys = SDL_GetKeyboardState(&count);
        // Clearing first makes every scan code that has no table entry read as up.
        std::memset(state->keys, 0, sizeof state->keys);
        for (const ScanCodeOfKey& k : kScanCodesOfKeys) {
            // Both SDL keys that share scan code 43 write the same slot, so holding either one
            // reads as pressed.
            if (k.key < count && keys[k.key]) state->keys[k.scanCode] = kInputDown;
        }
        return InputResult::Ok;
    }
};

class SdlMouse : public SdlDevice {
public:
    using SdlDevice::SdlDevice;

    InputResult GetCapabilities(InputCapabilities* capabilities) override
    {
        *capabilities = {3, 5, 0, true, false};
        return InputResult::Ok;
    }

    InputResult ReadMouse(MouseState* state) override
    {
        // NotAcquired or InputLost is passed on before the relative motion is taken, so motion
        // made while unacquired is still pending at the next good read.
        if (const InputResult ready = ReadyToRead(); ready != InputResult::Ok) return ready;
        int x = 0, y = 0;
        // The relative motion is whatever SDL gathered since its previous call. The wheel exchange
        // below zeroes its total, so each notch is reported once: two notches up give 240 in one
        // read and 0 in the next.
        SDL_GetRelativeMouseState(&x, &y);
        const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
        *state = {x, y, g_wheelMotion.exchange(0), {}};
        // The slots hold left, right, middle, then the two extra buttons. Right comes before
        // middle here, unlike SDL's own button numbering.
        const Uint32 order[] = {SDL_BUTTON_LMASK, SDL_BUTTON_RMASK, SDL_BUTTON_MMASK, SDL_BUTTON_X1MASK,
                                SDL_BUTTON_X2MASK};
        for (std::size_t i = 0; i < std::size(order); ++i) state->buttons[i] = buttons & order[i] ? kInputDown : 0;
        return InputResult::Ok;
    }
};

int JoystickType(int index)
{
    // SDL's controller mapping is checked first, so any mapped device is a gamepad whatever type
    // SDL reports. Unknown types read as a plain joystick.
    if (SDL_IsGameController(index)) return kInputTypeGamepad;
    switch (SDL_JoystickGetDeviceType(index)) {
    case SDL_JOYSTICK_TYPE_GAMECONTROLLER: return kInputTypeGamepad;
    case SDL_JOYSTICK_TYPE_WHEEL: return kInputTypeDriving;
    case SDL_JOYSTICK_TYPE_FLIGHT_STICK:
    case SDL_JOYSTICK_TYPE_THROTTLE: return kInputTypeFlight;
    default: return kInputTypeJoystick;
    }
}

void NameDevice(InputDeviceInfo* info, const char* utf8Name)
{
    // A null name is written as an empty one. The instance name is a byte copy of all
    // kInputNameSize bytes of the product name, so the two always match.
    Utf8ToLatin1(utf8Name ? utf8Name : "", info->productName, kInputNameSize);
    std::memcpy(info->instanceName, info->productName, kInputNameSize);
}

class SdlDeviceSystem : public InputDeviceSystem {
public:
    bool Start() override
    {
        // Without initialized video, or on a headless window system, Start still succeeds. The
        // system then lists and opens nothing, and it answers every key as up and untoggled.
        display_ = SDL_WasInit(SDL_INIT_VIDEO) && !WindowSystemIsHeadless();
        if (!display_) return true;
        // A failed joystick init is not an error; it only leaves joysticks_ and haptics_ false, so
        // the two fixed devices stay available. Haptics are tried only after joysticks succeed.
        joysticks_ = SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) == 0;
        haptics_ = joysticks_ && SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0;
        // The watch is added only when there is a display, and Stop removes it under the same
        // test.
        SDL_AddEventWatch(WatchWheel, nullptr);
        return true;
    }

    void Stop() override
    {
        if (!display_) return;
        SDL_DelEventWatch(WatchWheel, nullptr);
        if (haptics_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
        if (joysticks_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
        // Clearing the flags makes a second Stop do nothing and lets Start run again.
        display_ = joysticks_ = haptics_ = false;
    }

    int ListDevices(InputDeviceInfo* devices, int capacity) override
    {
        if (!display_) return 0;
        // The pump refreshes SDL's state before the list is built.
        SDL_PumpEvents();
        int count = 0;
        auto add = [&](const InputDeviceInfo& info) {
            // Entries past capacity are dropped silently. The result counts only what was written,
            // keyboard and mouse first, so a capacity of 1 yields just the keyboard.
            if (count < capacity) devices[count++] = info;
        };
        add(FixedDevice(kKeyboardInstance));
        add(FixedDevice(kMouseInstance));
        if (!joysticks_) return count;
        SDL_JoystickUpdate();
        // Joysticks follow SDL's index order, which can change as devices come and go, while their
        // instance ids stay put.
        for (int i = 0; i < SDL_NumJoysticks(); ++i) add(JoystickInfo(i));
        return count;
    }

    InputDevice* OpenDevice(std::uint32_t instance) override
    {
        if (!display_) return nullptr;
        // Each call allocates a new device, even for the keyboard or mouse, and nothing here keeps
        // it, so the caller owns it.
        if (instance == kKeyboardInstance) return new SdlKeyboard(FixedDevice(instance));
        if (instance == kMouseInstance) return new SdlMouse(FixedDevice(instance));
        if (!joysticks_) return nullptr;
        // Instances are matched against the current list, so a joystick unplugged since
        // ListDevices is not found and null is returned.
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            const InputDeviceInfo info = JoystickInfo(i);
            if (info.instance == instance) return OpenSdlJoystick(i, info);
        }
        return nullptr;
    }

    // Letters and digits follow the layout in use; every other key keeps
    // its US key.
    int VirtualKeyOfScanCode(int scanCode) override
    {
        // If the Q position types 'a' in the layout in use, scan code 16 gives 'A'.
        const int key = LayoutCharacter(scanCode);
        if (key >= 'a' && key <= 'z') return key - 'a' + 'A';
        if (key >= '0' && key <= '9') return key;
        // Punctuation, function keys, keys outside the table and every key without a display fall
        // back to the US mapping.
        return UsVirtualKeyOfScanCode(scanCode);
    }

    int VirtualKeyOfChar(int character) override
    {
        const bool capital = character >= 'A' && character <= 'Z';
        // Capitals are folded to lower case, because SDL's key codes for letters are the
        // lower-case characters.
        const int plain = capital ? character - 'A' + 'a' : character;
        if (display_ && ((plain >= 'a' && plain <= 'z') || (plain >= '0' && plain <= '9'))) {
            for (const ScanCodeOfKey& k : kScanCodesOfKeys) {
                // The first table key that types the character wins. 'Z' finds the key that types
                // 'z', turns it into 'Z' through VirtualKeyOfScanCode, and adds
                // kVirtualKeyNeedsShift.
                if (SDL_GetKeyFromScancode(k.key) == plain)
                    return VirtualKeyOfScanCode(k.scanCode) | (capital ? kVirtualKeyNeedsShift : 0);
            }
        }
        // Letters or digits that no key of the layout types also end here.
        return UsVirtualKeyOfChar(character);
    }

    std::uint16_t AsyncKeyState(int virtualKey) override
    {
        // The only value other than 0 that this method answers.
        constexpr std::uint16_t kDown = 0x8000;
        if (!display_) return 0;
        // The three mouse buttons are answered from the mouse state, and every other virtual key
        // is looked up among the held keys.
        const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
        switch (virtualKey) {
        case kVirtualKeyLeftButton: return buttons & SDL_BUTTON_LMASK ? kDown : 0;
        case kVirtualKeyRightButton: return buttons & SDL_BUTTON_RMASK ? kDown : 0;
        case kVirtualKeyMiddleButton: return buttons & SDL_BUTTON_MMASK ? kDown : 0;
        default: break;
        }
        int count = 0;
        const Uint8* keys = SDL_GetKeyboardState(&count);
        // Every table key is mapped on each call. Any held key whose virtual key matches answers
        // down, so keys that map to one virtual key read as one.
        for (const ScanCodeOfKey& k : kScanCodesOfKeys) {
            if (k.key < count && keys[k.key] && VirtualKeyOfScanCode(k.scanCode) == virtualKey) return kDown;
        }
        return 0;
    }

    bool IsKeyToggled(int virtualKey) override
    {
        if (!display_) return false;
        const SDL_Keymod mods = SDL_GetModState();
        // Only Caps Lock and Num Lock have a toggle here, and every other key answers false.
        if (virtualKey == kVirtualKeyCapsLock) return mods & KMOD_CAPS;
        if (virtualKey == kVirtualKeyNumLock) return mods & KMOD_NUM;
        return false;
    }

private:
    static InputDeviceInfo FixedDevice(std::uint32_t instance)
    {
        InputDeviceInfo info;
        info.instance = instance;
        // Any instance other than the keyboard is named as the mouse, so only the two fixed ids
        // may be passed.
        info.type = instance == kKeyboardInstance ? kInputTypeKeyboard : kInputTypeMouse;
        NameDevice(&info, instance == kKeyboardInstance ? "Keyboard" : "Mouse");
        return info;
    }

    // Game controllers go by the name SDL gives their mapping.
    static InputDeviceInfo JoystickInfo(int index)
    {
        InputDeviceInfo info;
        // SDL's instance id 0 becomes 0x100, which keeps joysticks apart from the fixed ids 1 and
        // 2.
        info.instance = kJoystickInstanceBase + static_cast<std::uint32_t>(SDL_JoystickGetDeviceInstanceID(index));
        info.type = JoystickType(index);
        NameDevice(&info, SDL_IsGameController(index) ? SDL_GameControllerNameForIndex(index)
                                                      : SDL_JoystickNameForIndex(index));
        return info;
    }

    // The character the key types in the layout in use, 0 without a display.
    int LayoutCharacter(int scanCode) const
    {
        // Without a display, neither the table nor SDL is consulted.
        if (!display_) return 0;
        const SDL_Scancode key = KeyOfScanCode(scanCode);
        // For printable keys SDL's key code is the typed character. Other keys give values outside
        // 'a'..'z' and '0'..'9', which both callers leave to the US mapping.
        return key == SDL_SCANCODE_UNKNOWN ? 0 : SDL_GetKeyFromScancode(key);
    }

    // display_ gates every query. joysticks_ and haptics_ record which subsystems Start brought
    // up, so Stop quits only those.
    bool display_ = false;
    bool joysticks_ = false;
    bool haptics_ = false;
};

} // namespace

InputDeviceSystem& HostInputDeviceSystem()
{
    // One system for the whole program, made on the first call.
    static SdlDeviceSystem system;
    return system;
}

} // namespace platform
