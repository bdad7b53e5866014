// INPUT::ControllerProfile: which key, button, axis half, hat direction or
// slider half of a device feeds which logical control, with what dead zone.
// The 32 known profiles are matched by device name; the first is the
// keyboard's, whose map the front end can re-bind, and the last the generic
// fallback.
#pragma once

#include <cstdint>

namespace INPUT {

// Kinds of profile entries: how a game controller's state is read. Keyboard
// entries ignore the kind.
enum ProfileEntryKind : std::int32_t {
    kEntryButtonAnalogue = 0,   // button value / 128
    kEntryButton = 1,           // 1.0 while the button is down
    kEntryMainXLow = 2,         // the main X axis of the triple, low side
    kEntryMainXHigh = 3,
    kEntryMainYLow = 4,         // up
    kEntryMainYHigh = 5,
    kEntryZLow = 6,             // 6 to 17: halves of Z, Y and X of the triple,
    kEntryZHigh = 7,            // then of Z, Y and X rotation
    kEntryYLow = 8,
    kEntryYHigh = 9,
    kEntryXLow = 10,
    kEntryXHigh = 11,
    kEntryZRotationLow = 12,
    kEntryZRotationHigh = 13,
    kEntryYRotationLow = 14,
    kEntryYRotationHigh = 15,
    kEntryXRotationLow = 16,
    kEntryXRotationHigh = 17,
    kEntryHatLeft = 18,
    kEntryHatRight = 19,
    kEntryHatUp = 20,
    kEntryHatDown = 21,
    kEntrySliderLow = 22,
    kEntrySliderHigh = 23,
};

struct ProfileEntry {
    std::int32_t      source;     // a scan code, or a button, triple, slider or hat number
    std::int32_t      kind;
    std::int32_t      control;    // the logical control, 0 to 30
};

struct ControllerProfile {
    const char*       name;
    float             deadZone;
    const ProfileEntry* entries;
    std::int32_t      entryCount;
};

constexpr int kKnownProfileCount = 32;
constexpr int kKeyboardProfileRow = 0;
constexpr int kGenericProfileRow = 31;
constexpr int kKeyboardMapSize = 30;

const ControllerProfile& KnownProfile(int row);
// Slot 0 always has the keyboard's; otherwise the first row whose name occurs
// in the device name, the generic one when none does.
const ControllerProfile* FindControllerProfile(const char* deviceName, int slot);

// The keyboard's map, in table order.
ProfileEntry*     KeyboardMap();
// Swaps two keys between the controls they feed: the first entry of key a
// gets b, then the first other entry of key b gets a.
void              SwapKeyboardKeys(int keyA, int keyB);
// The plain character of the first key bound to the control (255 for a key
// without one), -1 when no key is.
int               KeyOfControl(int control);

// The name of the device in a slot of the input system ("" for an empty one).
const char*       GetInputDeviceName(int slot);

} // namespace INPUT
