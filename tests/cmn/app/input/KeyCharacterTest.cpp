// The character of a key press: fixed keys, letters under Caps Lock and
// Shift, the digit row and punctuation, the grey keys and the numeric pad.
#include "cmn/app/input/Device.h"
#include "platform/input/KeyLayout.h"

#include <gtest/gtest.h>

namespace {

// One table row: a label shown when the row fails, a scan code, the three modifier states, and the
// expected character, which is 0 where the key gives none.
struct KeyCase {
    const char* what;
    int scanCode;
    bool shift, capsLock, numLock;
    int character;
};

TEST(InputKeyPressCharacter, FollowsShiftCapsLockAndNumLock)
{
    // For letters, Shift and Caps Lock together cancel out. Shift does not change the pad digit
    // under Num Lock. Pad 7 without Num Lock, the grey keys even with Num Lock, and F1 all give 0.
    const KeyCase cases[] = {
        {"a", 30, false, false, false, 'a'},
        {"Shift a", 30, true, false, false, 'A'},
        {"Caps Lock a", 30, false, true, false, 'A'},
        {"Shift with Caps Lock a", 30, true, true, false, 'a'},
        {"1", 2, false, false, false, '1'},
        {"Shift 1", 2, true, false, false, '!'},
        {"Shift 0", 11, true, false, false, ')'},
        {"semicolon", 39, false, false, false, ';'},
        {"Shift semicolon", 39, true, false, false, ':'},
        {"Shift apostrophe", 40, true, false, false, '"'},
        {"backslash", 43, false, false, false, '\\'},
        {"space", 57, true, false, false, ' '},
        {"Enter", 28, false, false, false, 13},
        {"Backspace", 14, false, false, false, 8},
        {"Escape", 1, false, false, false, 27},
        {"pad 7 with Num Lock", 71, false, false, true, '7'},
        {"pad 7 without Num Lock", 71, false, false, false, 0},
        {"pad 7 with Shift and Num Lock", 71, true, false, true, '7'},
        {"pad point with Num Lock", 83, false, false, true, '.'},
        {"pad multiply", 55, false, false, false, '*'},
        {"pad minus", 74, false, false, false, '-'},
        {"pad plus", 78, false, false, false, '+'},
        {"pad divide", 181, false, false, false, '/'},
        {"pad Enter", 156, false, false, false, 13},
        {"grey Home with Num Lock", 199, false, false, true, 0},
        {"grey up arrow", 200, false, false, true, 0},
        {"F1", 59, false, false, false, 0},
    };
    for (const KeyCase& c : cases) {
        // The virtual key is derived from the scan code through the US layout, so each row tests
        // that lookup as well as KeyPressCharacter.
        const int vk = platform::UsVirtualKeyOfScanCode(c.scanCode);
        EXPECT_EQ(INPUT::KeyPressCharacter(c.scanCode, vk, c.shift, c.capsLock, c.numLock), c.character) << c.what;
    }
}

TEST(InputKeyLayout, CharactersMapToTheirKeysAndKeysToTheirCharacters)
{
    // These flags are ORed into a virtual key to say the character also needs Shift or Control.
    // Newline, for example, maps to Enter with Control, and 0x80 maps to -1.
    constexpr int kShift = platform::kVirtualKeyNeedsShift;
    constexpr int kControl = platform::kVirtualKeyNeedsControl;
    const struct {
        int character;
        int virtualKey;
    } ofChar[] = {
        {'a', 'A'}, {'A', 'A' | kShift}, {'7', '7'}, {'&', '7' | kShift}, {';', 186}, {'?', 191 | kShift},
        {' ', 32}, {8, 8}, {13, 13}, {10, 13 | kControl}, {'+', 187 | kShift}, {'-', 189}, {0x80, -1},
    };
    for (const auto& c : ofChar) EXPECT_EQ(platform::UsVirtualKeyOfChar(c.character), c.virtualKey) << c.character;

    const struct {
        int virtualKey;
        bool shift;
        int character;
    } ofKey[] = {{'7', false, '7'}, {'7', true, '&'}, {191, true, '?'}, {222, false, '\''}, {'A', true, 0}};
    // The reverse lookup takes the Shift state into account; the 'A' key with Shift gives 0 there.
    for (const auto& k : ofKey)
        EXPECT_EQ(platform::UsCharacterOfVirtualKey(k.virtualKey, k.shift), k.character) << k.virtualKey;
}

} // namespace
