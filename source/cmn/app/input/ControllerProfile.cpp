// The known controller profiles, the keyboard's map and its key lookups.
#include "cmn/app/input/ControllerProfile.h"

#include "cmn/app/input/InputSystem.h"
#include "cmn/app/input/KeyTables.h"

#include <cstring>
#include <iterator>

namespace INPUT {

namespace {

// Button n of a game controller to control c.
constexpr ProfileEntry B(std::int32_t n, std::int32_t c)
{
    // A digital entry of a game controller: button n, read as 1.0 while down, feeds control c.
    return {n, kEntryButton, c};
}

// The keyboard's map: scan code to control; the front end re-binds it.
ProfileEntry g_keyboardMap[kKeyboardMapSize] = {
    {31, kEntryButton, 0}, {32, kEntryButton, 1}, {30, kEntryButton, 2}, {17, kEntryButton, 3},
    {15, kEntryButton, 4}, {1, kEntryButton, 5}, {44, kEntryButton, 6}, {19, kEntryButton, 7},
    {46, kEntryButton, 8}, {47, kEntryButton, 9}, {34, kEntryButton, 11}, {75, kEntryButton, 12},
    {77, kEntryButton, 13}, {72, kEntryButton, 14}, {80, kEntryButton, 15}, {203, kEntryButton, 23},
    {205, kEntryButton, 24}, {200, kEntryButton, 25}, {208, kEntryButton, 26}, {33, kEntryButton, 27},
    {35, kEntryButton, 28}, {20, kEntryButton, 29}, {48, kEntryButton, 30}, {59, kEntryButton, 16},
    {60, kEntryButton, 17}, {61, kEntryButton, 18}, {62, kEntryButton, 19}, {63, kEntryButton, 20},
    {64, kEntryButton, 21}, {56, kEntryButton, 22},
};
// Every controller map sends the main X and Y halves to controls 23 to 26 (X low, X high, Y low, Y
// high). The maps differ in button order and in what feeds 12 to 15 and 27 to 30. Only the
// keyboard map feeds controls 16 to 22.
constexpr ProfileEntry kMapB[] = {
    B(0, 0), B(1, 1), B(2, 9), B(3, 2), B(4, 3), B(5, 8), B(6, 6), B(7, 7), B(8, 5), B(9, 4),
    {0, kEntryMainXLow, 23}, {0, kEntryMainXHigh, 24}, {0, kEntryMainYLow, 25}, {0, kEntryMainYHigh, 26},
};
// Differs from kMapB only at the end of the buttons: button 9 feeds control 10, and an eleventh
// button, 10, takes control 4.
constexpr ProfileEntry kMapC[] = {
    B(0, 0), B(1, 1), B(2, 9), B(3, 2), B(4, 3), B(5, 8), B(6, 6), B(7, 7), B(8, 5), B(9, 10), B(10, 4),
    {0, kEntryMainXLow, 23}, {0, kEntryMainXHigh, 24}, {0, kEntryMainYLow, 25}, {0, kEntryMainYHigh, 26},
};
// Six buttons and the main axes only, so nothing feeds controls 4, 5, 8 to 15 or 27 to 30.
constexpr ProfileEntry kMapD[] = {
    B(0, 0), B(1, 1), B(2, 2), B(3, 3), B(4, 6), B(5, 7), {0, kEntryMainXLow, 23}, {0, kEntryMainXHigh, 24},
    {0, kEntryMainYLow, 25}, {0, kEntryMainYHigh, 26},
};
// The hat's directions feed controls 12 to 15 as left, right, up, down, the order every map with a
// hat uses.
constexpr ProfileEntry kMapE[] = {
    B(0, 0), B(1, 1), B(2, 4), B(3, 2), B(4, 3), B(5, 8), B(6, 6), B(7, 7), B(8, 5), {0, kEntryMainXLow, 23},
    {0, kEntryMainXHigh, 24}, {0, kEntryMainYLow, 25}, {0, kEntryMainYHigh, 26}, {0, kEntryHatLeft, 12},
    {0, kEntryHatRight, 13}, {0, kEntryHatUp, 14}, {0, kEntryHatDown, 15},
};
// Slider and Z rotation halves fill controls 27 to 30. kMapO takes the slider with its halves the
// other way round: low feeds 30 and high feeds 29.
constexpr ProfileEntry kMapF[] = {
    B(0, 0), B(1, 1), B(2, 4), B(3, 2), B(4, 3), B(5, 8), B(6, 6), B(7, 7), B(8, 5), {0, kEntryHatLeft, 12},
    {0, kEntryHatRight, 13}, {0, kEntryHatUp, 14}, {0, kEntryHatDown, 15}, {0, kEntryMainXLow, 23},
    {0, kEntryMainXHigh, 24}, {0, kEntryMainYLow, 25}, {0, kEntryMainYHigh, 26}, {0, kEntrySliderHigh, 30},
    {0, kEntrySliderLow, 29}, {0, kEntryZRotationLow, 27}, {0, kEntryZRotationHigh, 28},
};
// Buttons 0, 1 and 2 feed controls 2, 0 and 1. Z goes to 27-28 and Z rotation to 29-30. The
// generic row uses this map, so an unmatched device gets it.
constexpr ProfileEntry kMapG[] = {
    B(0, 2), B(1, 0), B(2, 1), B(3, 3), B(4, 6), B(5, 7), B(6, 8), B(7, 9), B(8, 4), B(9, 5), B(10, 10),
    B(11, 11), {0, kEntryHatLeft, 12}, {0, kEntryHatRight, 13}, {0, kEntryHatUp, 14}, {0, kEntryHatDown, 15},
    {0, kEntryMainXLow, 23}, {0, kEntryMainXHigh, 24}, {0, kEntryMainYLow, 25}, {0, kEntryMainYHigh, 26},
    {0, kEntryZLow, 27}, {0, kEntryZHigh, 28}, {0, kEntryZRotationLow, 29}, {0, kEntryZRotationHigh, 30},
};
// With no hat, the slider and X rotation halves feed controls 12 to 15. Z goes to 29-30, and Z
// rotation high and low feed 28 and 27.
constexpr ProfileEntry kMapH[] = {
    B(0, 2), B(1, 0), B(2, 1), B(3, 3), B(4, 6), B(5, 7), B(6, 8), B(7, 9), B(8, 5), B(9, 4),
    {0, kEntryMainXLow, 23}, {0, kEntryMainXHigh, 24}, {0, kEntryMainYLow, 25}, {0, kEntryMainYHigh, 26},
    {0, kEntryZLow, 29}, {0, kEntryZHigh, 30}, {0, kEntryZRotationHigh, 28}, {0, kEntryZRotationLow, 27},
    {0, kEntrySliderLow, 13}, {0, kEntrySliderHigh, 12}, {0, kEntryXRotationHigh, 14},
    {0, kEntryXRotationLow, 15},
};
// Matches kMapH except that each slider and X rotation pair is swapped. Slider high feeds 13 here,
// where slider low does in kMapH, and X rotation low feeds 14, where high does there.
constexpr ProfileEntry kMapI[] = {
    B(0, 2), B(1, 0), B(2, 1), B(3, 3), B(4, 6), B(5, 7), B(6, 8), B(7, 9), B(8, 5), B(9, 4),
    {0, kEntryMainXLow, 23}, {0, kEntryMainXHigh, 24}, {0, kEntryMainYLow, 25}, {0, kEntryMainYHigh, 26},
    {0, kEntryZLow, 29}, {0, kEntryZHigh, 30}, {0, kEntryZRotationHigh, 28}, {0, kEntryZRotationLow, 27},
    {0, kEntrySliderHigh, 13}, {0, kEntrySliderLow, 12}, {0, kEntryXRotationLow, 14},
    {0, kEntryXRotationHigh, 15},
};
constexpr ProfileEntry kMapJ[] = {
    B(0, 0), B(1, 2), B(2, 1), B(3, 3), B(4, 6), B(5, 9), B(6, 7), B(7, 8), B(8, 4), B(9, 5), B(10, 10),
    B(11, 11), {0, kEntryHatLeft, 12}, {0, kEntryHatRight, 13}, {0, kEntryHatUp, 14}, {0, kEntryHatDown, 15},
    {0, kEntryMainXLow, 23}, {0, kEntryMainXHigh, 24}, {0, kEntryMainYLow, 25}, {0, kEntryMainYHigh, 26},
    {0, kEntrySliderHigh, 30}, {0, kEntrySliderLow, 29}, {0, kEntryZRotationLow, 27},
    {0, kEntryZRotationHigh, 28},
};
// Buttons 3 and 4 feed controls 0 and 1, and buttons 0 and 1 feed controls 2 and 3.
constexpr ProfileEntry kMapK[] = {
    B(0, 2), B(1, 3), B(2, 10), B(3, 0), B(4, 1), B(5, 11), B(6, 6), B(7, 7), B(8, 8), B(9, 9), B(10, 5),
    B(11, 4), {0, kEntryHatLeft, 12}, {0, kEntryHatRight, 13}, {0, kEntryHatUp, 14}, {0, kEntryHatDown, 15},
    {0, kEntryMainXLow, 23}, {0, kEntryMainXHigh, 24}, {0, kEntryMainYLow, 25}, {0, kEntryMainYHigh, 26},
    {0, kEntryZLow, 27}, {0, kEntryZHigh, 28}, {0, kEntryZRotationLow, 29}, {0, kEntryZRotationHigh, 30},
};
// The buttons and axes of kMapE without its hat.
constexpr ProfileEntry kMapL[] = {
    B(0, 0), B(1, 1), B(2, 4), B(3, 2), B(4, 3), B(5, 8), B(6, 6), B(7, 7), B(8, 5), {0, kEntryMainXLow, 23},
    {0, kEntryMainXHigh, 24}, {0, kEntryMainYLow, 25}, {0, kEntryMainYHigh, 26},
};
// The same entries as kMapB.
constexpr ProfileEntry kMapM[] = {
    B(0, 0), B(1, 1), B(2, 9), B(3, 2), B(4, 3), B(5, 8), B(6, 6), B(7, 7), B(8, 5), B(9, 4),
    {0, kEntryMainXLow, 23}, {0, kEntryMainXHigh, 24}, {0, kEntryMainYLow, 25}, {0, kEntryMainYHigh, 26},
};
// The same entries as kMapD.
constexpr ProfileEntry kMapN[] = {
    B(0, 0), B(1, 1), B(2, 2), B(3, 3), B(4, 6), B(5, 7), {0, kEntryMainXLow, 23}, {0, kEntryMainXHigh, 24},
    {0, kEntryMainYLow, 25}, {0, kEntryMainYHigh, 26},
};
// Button 5 feeds control 10, and buttons 9 and 10 feed controls 8 and 9. It also has a hat, Z
// rotation on 27-28 and the reversed slider.
constexpr ProfileEntry kMapO[] = {
    B(0, 0), B(1, 1), B(2, 4), B(3, 2), B(4, 3), B(5, 10), B(6, 6), B(7, 7), B(8, 5), B(9, 8), B(10, 9),
    {0, kEntryHatLeft, 12}, {0, kEntryHatRight, 13}, {0, kEntryHatUp, 14}, {0, kEntryHatDown, 15},
    {0, kEntryMainXLow, 23}, {0, kEntryMainXHigh, 24}, {0, kEntryMainYLow, 25}, {0, kEntryMainYHigh, 26},
    {0, kEntryZRotationLow, 27}, {0, kEntryZRotationHigh, 28}, {0, kEntrySliderLow, 30},
    {0, kEntrySliderHigh, 29},
};
// The first ten buttons and main axes of kMapG, with no hat or Z axes.
constexpr ProfileEntry kMapP[] = {
    B(0, 2), B(1, 0), B(2, 1), B(3, 3), B(4, 6), B(5, 7), B(6, 8), B(7, 9), B(8, 4), B(9, 5),
    {0, kEntryMainXLow, 23}, {0, kEntryMainXHigh, 24}, {0, kEntryMainYLow, 25}, {0, kEntryMainYHigh, 26},
};
// Sixteen buttons and no hat. Buttons 12 to 15 feed controls 14, 13, 15 and 12 in the hat's place.
// Z goes to 29-30 and Z rotation to 27-28.
constexpr ProfileEntry kMapQ[] = {
    B(0, 3), B(1, 1), B(2, 0), B(3, 2), B(4, 8), B(5, 9), B(6, 6), B(7, 7), B(8, 4), B(9, 5), B(10, 10),
    B(11, 11), B(12, 14), B(13, 13), B(14, 15), B(15, 12), {0, kEntryMainXLow, 23}, {0, kEntryMainXHigh, 24},
    {0, kEntryMainYLow, 25}, {0, kEntryMainYHigh, 26}, {0, kEntryZLow, 29}, {0, kEntryZHigh, 30},
    {0, kEntryZRotationLow, 27}, {0, kEntryZRotationHigh, 28},
};
// The hat and axes match kMapK; only the button order differs.
constexpr ProfileEntry kMapR[] = {
    B(0, 2), B(1, 3), B(2, 0), B(3, 1), B(4, 6), B(5, 7), B(6, 8), B(7, 9), B(8, 10), B(9, 11), B(10, 4),
    B(11, 5), {0, kEntryHatLeft, 12}, {0, kEntryHatRight, 13}, {0, kEntryHatUp, 14}, {0, kEntryHatDown, 15},
    {0, kEntryMainXLow, 23}, {0, kEntryMainXHigh, 24}, {0, kEntryMainYLow, 25}, {0, kEntryMainYHigh, 26},
    {0, kEntryZLow, 27}, {0, kEntryZHigh, 28}, {0, kEntryZRotationLow, 29}, {0, kEntryZRotationHigh, 30},
};
// Differs from kMapJ only in buttons 5 and 7, which feed controls 8 and 9 here and 9 and 8 there.
constexpr ProfileEntry kMapS[] = {
    B(0, 0), B(1, 2), B(2, 1), B(3, 3), B(4, 6), B(5, 8), B(6, 7), B(7, 9), B(8, 4), B(9, 5), B(10, 10),
    B(11, 11), {0, kEntryHatLeft, 12}, {0, kEntryHatRight, 13}, {0, kEntryHatUp, 14}, {0, kEntryHatDown, 15},
    {0, kEntryMainXLow, 23}, {0, kEntryMainXHigh, 24}, {0, kEntryMainYLow, 25}, {0, kEntryMainYHigh, 26},
    {0, kEntrySliderLow, 29}, {0, kEntrySliderHigh, 30}, {0, kEntryZRotationLow, 27},
    {0, kEntryZRotationHigh, 28},
};
// Buttons 0 to 3 feed controls 2, 3, 0 and 1, the same start as kMapR.
constexpr ProfileEntry kMapT[] = {
    B(0, 2), B(1, 3), B(2, 0), B(3, 1), B(4, 8), B(5, 9), B(6, 6), B(7, 7), B(8, 10), B(9, 11), B(10, 5),
    {0, kEntryHatLeft, 12}, {0, kEntryHatRight, 13}, {0, kEntryHatUp, 14}, {0, kEntryHatDown, 15},
    {0, kEntryMainXLow, 23}, {0, kEntryMainXHigh, 24}, {0, kEntryMainYLow, 25}, {0, kEntryMainYHigh, 26},
    {0, kEntrySliderLow, 29}, {0, kEntrySliderHigh, 30}, {0, kEntryZRotationLow, 29},
    {0, kEntryZRotationHigh, 30},
};

// Takes the count from the array type, so adding or removing entries keeps a row's entryCount
// right. The keyboard row uses kKeyboardMapSize, the size its array is declared with.
template <std::size_t N>
constexpr std::int32_t Entries(const ProfileEntry (&)[N])
{
    return static_cast<std::int32_t>(N);
}

// Rows are matched as substrings of the device name, first row first; some
// names are cut at 31 characters, and one holds the Latin-1 registered sign.
const ControllerProfile kKnownProfiles[kKnownProfileCount] = {
    {"Keyboard", 0.0f, g_keyboardMap, kKeyboardMapSize},
    {"Logitech WingMan GamePad Extrem", 0.2f, kMapB, Entries(kMapB)},
    {"Logitech WingMan GamePad", 0.2f, kMapC, Entries(kMapC)},
    {"Logitech WingMan Gamepad", 0.2f, kMapC, Entries(kMapC)},
    {"WingMan Precision USB", 0.2f, kMapD, Entries(kMapD)},
    {"WingMan Action Pad", 0.2f, kMapE, Entries(kMapE)},
    {"WingMan RumblePad", 0.2f, kMapF, Entries(kMapF)},
    {"Logitech Dual Action", 0.2f, kMapG, Entries(kMapG)},
    {"Logitech Dual Action 2", 0.2f, kMapG, Entries(kMapG)},
    {"Logitech RumblePad 2", 0.2f, kMapG, Entries(kMapG)},
    {"Gravis Eliminator AfterShock", 0.2f, kMapH, Entries(kMapH)},
    {"Eliminator AfterShock", 0.2f, kMapI, Entries(kMapI)},
    {"FireStorm", 0.2f, kMapJ, Entries(kMapJ)},
    {"Firestorm Wireless Gamepad", 0.4f, kMapJ, Entries(kMapJ)},
    {"Thrustmaster", 0.2f, kMapJ, Entries(kMapJ)},
    {"Interact Gaming Device", 0.2f, kMapK, Entries(kMapK)},
    {"Microsoft SideWinder Game Pad P", 0.2f, kMapL, Entries(kMapL)},
    {"Microsoft SideWinder Freestyle ", 0.2f, kMapM, Entries(kMapM)},
    {"SideWinder Game Pad USB version", 0.2f, kMapM, Entries(kMapM)},
    {"Microsoft\xAE SideWinder\xAE Plug & P", 0.2f, kMapN, Entries(kMapN)},
    {"SideWinder", 0.2f, kMapL, Entries(kMapL)},
    {"WingMan Cordless Gamepad", 0.2f, kMapO, Entries(kMapO)},
    {"WingMan", 0.2f, kMapO, Entries(kMapO)},
    {"GamePad Pro", 0.2f, kMapP, Entries(kMapP)},
    {"4 axis 16 button joystick", 0.4f, kMapQ, Entries(kMapQ)},
    {"Dual PSX-USB Adaptor", 0.2f, kMapQ, Entries(kMapQ)},
    {"AxisPad", 0.2f, kMapR, Entries(kMapR)},
    {"USB Joystick", 0.2f, kMapS, Entries(kMapS)},
    {"Saitek P3000 RF Game-Pad", 0.4f, kMapT, Entries(kMapT)},
    {"P880", 0.2f, kMapT, Entries(kMapT)},
    {"Cyborg Force Rumble Pad", 0.2f, kMapT, Entries(kMapT)},
    {"GENERIC", 0.2f, kMapG, Entries(kMapG)},
};

} // namespace

const ControllerProfile& KnownProfile(int row)
{
    // A row outside 0 to 31 falls back to the generic row, so -1 and 32 both give it.
    return kKnownProfiles[row >= 0 && row < kKnownProfileCount ? row : kGenericProfileRow];
}

const ControllerProfile* FindControllerProfile(const char* deviceName, int slot)
{
    // Slot 0 gets the keyboard whatever name is passed, null included.
    if (slot == 0) return &kKnownProfiles[kKeyboardProfileRow];
    // The match is a case-sensitive substring test in table order, and the first hit wins. So a
    // longer name must stay above any shorter name it contains, or the shorter row would catch its
    // devices. Two rows differ only by case for the same reason. The keyboard row can also match a
    // device in another slot whose name contains its text. A null name skips every row.
    for (const ControllerProfile& profile : kKnownProfiles) {
        if (deviceName && std::strstr(deviceName, profile.name)) return &profile;
    }
    // Reached for a null name or one that no row matches.
    return &kKnownProfiles[kGenericProfileRow];
}

ProfileEntry* KeyboardMap()
{
    // This is the array the keyboard profile row points at, so writes through it change what that
    // profile reads.
    return g_keyboardMap;
}

void SwapKeyboardKeys(int keyA, int keyB)
{
    // Only the first entry with key A is moved; any later entry with A keeps it.
    ProfileEntry* first = nullptr;
    for (ProfileEntry& entry : g_keyboardMap) {
        if (entry.source == keyA) {
            first = &entry;
            break;
        }
    }
    // If key A is unbound, nothing changes here, and the second loop just moves key B's first
    // entry to A.
    if (first) first->source = keyB;
    for (ProfileEntry& entry : g_keyboardMap) {
        // The entry that was just given key B is skipped, or this loop would find it and hand A
        // straight back. Example: A=31 on control 0 and B=32 on control 1. The first loop gives
        // control 0 key 32, and this one gives control 1 key 31.
        if (&entry != first && entry.source == keyB) {
            entry.source = keyA;
            break;
        }
    }
}

int KeyOfControl(int control)
{
    for (const ProfileEntry& entry : g_keyboardMap) {
        // When a control has several keys, the first in table order wins. The initial map gives no
        // key to control 10, so KeyOfControl(10) returns -1 unless an entry is written through
        // KeyboardMap().
        if (entry.control == control) return CharOfKey(entry.source, false);
    }
    return -1;
}

const char* GetInputDeviceName(int slot)
{
    const InputSystem* input = InputSystem::Instance();
    // Without an input system, every slot reads as empty.
    return input ? input->GetSlotName(slot) : "";
}

} // namespace INPUT
