// Controller profiles: the match by device name, the reading of buttons, axes,
// axis halves, hats and sliders with their dead zones, and the keyboard map's
// re-binding and key characters.
#include "cmn/app/input/ControllerProfile.h"
#include "cmn/app/input/Device.h"
#include "cmn/app/input/DeviceSlot.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using INPUT::ProfileEntry;

// Each row names a device fragment, and the first row whose name occurs anywhere in the device
// name is taken. "Microsoft SideWinder Freestyle" does not contain the row name "Microsoft
// SideWinder Freestyle " with its trailing space, so it falls through to "SideWinder". The same
// device name on slot 0 gives "Keyboard" whatever it says. An empty or unknown name on a pad slot
// gives "GENERIC".
TEST(InputControllerProfile, FirstRowWhoseNameOccursInTheDeviceNameWins)
{
    // One case: the device name, the slot it sits on, and the profile name expected back.
    const struct {
        const char* device;
        int slot;
        const char* profile;
    } cases[] = {
        {"Logitech Dual Action 2", 1, "Logitech Dual Action"},
        {"Logitech WingMan GamePad Extreme", 2, "Logitech WingMan GamePad Extrem"},
        {"Cordless WingMan Thing", 1, "WingMan"},
        {"Microsoft\xAE SideWinder\xAE Plug & Play Game Pad", 1, "Microsoft\xAE SideWinder\xAE Plug & P"},
        {"Microsoft SideWinder Freestyle Pro", 1, "Microsoft SideWinder Freestyle "},
        {"Microsoft SideWinder Freestyle", 1, "SideWinder"},
        {"Firestorm Wireless Gamepad", 1, "Firestorm Wireless Gamepad"},
        {"Thrustmaster FireStorm", 1, "FireStorm"},
        {"Unknown pad", 3, "GENERIC"},
        {"", 1, "GENERIC"},
        {"Logitech Dual Action", 0, "Keyboard"},
    };
    // The null check comes first, so a missing profile stops the test before its name is read.
    for (const auto& c : cases) {
        const INPUT::ControllerProfile* profile = INPUT::FindControllerProfile(c.device, c.slot);
        ASSERT_NE(profile, nullptr);
        EXPECT_STREQ(profile->name, c.profile) << c.device;
    }
    // The dead zone belongs to the matched row; this row's value shows that it differs from row to
    // row.
    EXPECT_EQ(INPUT::FindControllerProfile("Firestorm Wireless Gamepad", 1)->deadZone, 0.4f);
    // The generic profile reads pads as the dual-action pad does.
    EXPECT_EQ(INPUT::KnownProfile(INPUT::kGenericProfileRow).entries, INPUT::KnownProfile(7).entries);
}

// Sets each axis, rotation and slider to 32767, the middle of 0..65535, and each hat to
// 0xFFFFFFFF, which reads as centred. A part a case does not set then reads 0 for any entry.
INPUT::ControllerState CentredState()
{
    INPUT::ControllerState state = {};
    for (std::int32_t& a : state.axes) a = 32767;
    for (std::int32_t& r : state.rotations) r = 32767;
    for (std::int32_t& s : state.sliders) s = 32767;
    for (std::uint32_t& h : state.hats) h = 0xFFFFFFFF;
    return state;
}

// One read: the setter moves a single part of a centred state, and the entry is read with the
// given dead zone and expected to give the given value.
struct ReadCase {
    const char* what;
    std::function<void(INPUT::ControllerState&)> set;
    ProfileEntry entry;
    float deadZone;
    float value;
};

// Worked dead zone: 0.2 of 32767 is about 6553. X at 26214 is 6553 below centre and reads 0. X at
// 26213 is 6554 below and reads 6554/32767, measured from the centre and not rescaled past the
// zone. The low half is measured below 32767 and the high half above 32768, so "Y down, half way"
// at 49151 reads 16383/32767. Hats count in hundredths of a degree: 4500 (up-right) reads only as
// right, and 31500 still reads left while 31600 reads nothing. An entry's first field picks the
// source: 0 the axes, 1 the rotations.
TEST(InputControllerProfile, PadEntriesReadTheirPartOfTheState)
{
    using namespace INPUT;
    auto axis = [](int i, std::int32_t v) { return [=](ControllerState& s) { s.axes[i] = v; }; };
    auto rotation = [](int i, std::int32_t v) { return [=](ControllerState& s) { s.rotations[i] = v; }; };
    auto hat = [](std::uint32_t v) { return [=](ControllerState& s) { s.hats[0] = v; }; };
    auto slider = [](std::int32_t v) { return [=](ControllerState& s) { s.sliders[1] = v; }; };
    auto button = [](int b, std::int32_t v) { return [=](ControllerState& s) { s.buttons[b] = v; }; };
    const ReadCase cases[] = {
        {"button down", button(4, 128), {4, kEntryButton, 0}, 0.2f, 1.0f},
        {"button up", button(4, 0), {4, kEntryButton, 0}, 0.2f, 0.0f},
        {"analogue button half", button(4, 64), {4, kEntryButtonAnalogue, 0}, 0.2f, 0.5f},
        {"button beyond the state", button(0, 0), {200, kEntryButton, 0}, 0.2f, 0.0f},
        {"X at 0, low side", axis(0, 0), {0, kEntryMainXLow, 23}, 0.2f, 1.0f},
        {"X at 0, high side", axis(0, 0), {0, kEntryMainXHigh, 24}, 0.2f, 0.0f},
        {"X at 65535, high side", axis(0, 65535), {0, kEntryMainXHigh, 24}, 0.2f, 1.0f},
        {"X centred 32767, low", axis(0, 32767), {0, kEntryMainXLow, 23}, 0.0f, 0.0f},
        {"X centred 32768, high", axis(0, 32768), {0, kEntryMainXHigh, 24}, 0.0f, 0.0f},
        {"X in the dead zone", axis(0, 26214), {0, kEntryMainXLow, 23}, 0.2f, 0.0f},
        {"X just out of it", axis(0, 26213), {0, kEntryMainXLow, 23}, 0.2f, 6554.0f / 32767.0f},
        {"Y up", axis(1, 0), {0, kEntryMainYLow, 25}, 0.2f, 1.0f},
        {"Y down, half way", axis(1, 49151), {0, kEntryMainYHigh, 26}, 0.2f, 16383.0f / 32767.0f},
        {"Z low half", axis(2, 0), {0, kEntryZLow, 27}, 0.2f, 1.0f},
        {"Z low half reads no high value", axis(2, 40000), {0, kEntryZLow, 27}, 0.2f, 0.0f},
        {"Z high half", axis(2, 65535), {0, kEntryZHigh, 28}, 0.2f, 1.0f},
        {"Z high half in the dead zone", axis(2, 32768 + 6553), {0, kEntryZHigh, 28}, 0.2f, 0.0f},
        {"X low half of the triple", axis(0, 16384), {0, kEntryXLow, 1}, 0.2f, 0.5f},
        {"Z rotation low", rotation(2, 0), {0, kEntryZRotationLow, 29}, 0.2f, 1.0f},
        {"Z rotation high", rotation(2, 65535), {0, kEntryZRotationHigh, 30}, 0.2f, 1.0f},
        {"X rotation low", rotation(0, 8192), {0, kEntryXRotationLow, 15}, 0.2f, 0.75f},
        {"triple 1 is the rotations", rotation(1, 0), {1, kEntryMainYLow, 25}, 0.2f, 1.0f},
        {"hat up", hat(0), {0, kEntryHatUp, 14}, 0.2f, 1.0f},
        {"hat up-right reads right", hat(4500), {0, kEntryHatRight, 13}, 0.2f, 1.0f},
        {"hat up-right is not up", hat(4500), {0, kEntryHatUp, 14}, 0.2f, 0.0f},
        {"hat down", hat(18000), {0, kEntryHatDown, 15}, 0.2f, 1.0f},
        {"hat at 31500 reads left", hat(31500), {0, kEntryHatLeft, 12}, 0.2f, 1.0f},
        {"hat at 31600 reads nothing", hat(31600), {0, kEntryHatLeft, 12}, 0.2f, 0.0f},
        {"hat centred", hat(0xFFFFFFFF), {0, kEntryHatUp, 14}, 0.2f, 0.0f},
        {"slider low", slider(0), {1, kEntrySliderLow, 29}, 0.2f, 1.0f},
        {"slider high", slider(65535), {1, kEntrySliderHigh, 30}, 0.2f, 1.0f},
        {"slider centred", slider(32767), {1, kEntrySliderLow, 29}, 0.2f, 0.0f},
    };
    // Each case starts from a fresh centred state, so parts set by earlier cases cannot leak in.
    for (const ReadCase& c : cases) {
        ControllerState state = CentredState();
        c.set(state);
        EXPECT_FLOAT_EQ(ReadPadEntry(state, c.entry, c.deadZone), c.value) << c.what;
    }
}

// The keyboard map is shared state read through KeyboardMap(). The swap is undone at the end so
// that later tests, which expect control 0 on 's', still see the default map.
TEST(InputKeyboardMap, SwappingKeysExchangesTheirControls)
{
    // Scans the whole map for the scan code and answers its control, or -1 when no entry has that
    // source.
    auto controlOf = [](int scanCode) {
        for (int i = 0; i < INPUT::kKeyboardMapSize; ++i) {
            if (INPUT::KeyboardMap()[i].source == scanCode) return INPUT::KeyboardMap()[i].control;
        }
        return -1;
    };
    // Scan codes 31 and 32 feed controls 0 and 1. After the swap each key drives the other's
    // control, and control 0's character becomes 'd'.
    INPUT::SwapKeyboardKeys(31, 32);   // S and D
    EXPECT_EQ(controlOf(31), 1);
    EXPECT_EQ(controlOf(32), 0);
    EXPECT_EQ(INPUT::KeyOfControl(0), 'd');
    INPUT::SwapKeyboardKeys(31, 32);
    EXPECT_EQ(controlOf(31), 0);
    EXPECT_EQ(controlOf(32), 1);
}

// -1 means no key feeds the control. 255 means the key exists but has no plain character, either
// because it lies past the key tables or because it is a function key.
TEST(InputKeyboardMap, KeyOfControlIsThePlainCharacterOfItsKey)
{
    const struct {
        int control;
        int key;
    } cases[] = {
        {0, 's'},
        {5, 27},                        // Esc
        {4, 18},                        // Tab, as the key table writes it
        {10, -1},                       // no key feeds button 10
        {INPUT::kControlPadLeft, '4'},  // numeric pad 4
        {INPUT::kControlLeftStickUp, 255},    // cursor up (200) lies beyond the key tables
        {INPUT::kControlFunction1, 255},      // F1 has no character
    };
    for (const auto& c : cases) EXPECT_EQ(INPUT::KeyOfControl(c.control), c.key) << c.control;
    EXPECT_STREQ(INPUT::GetInputDeviceName(0), "");   // no input system
}

} // namespace
