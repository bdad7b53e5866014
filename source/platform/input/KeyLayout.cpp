// The US keyboard layout.
#include "platform/input/KeyLayout.h"

#include <iterator>

namespace platform {

namespace {

// By scan code 0 to 88: the main block, the function keys and the numeric
// pad (whose keys read as the navigation keys: Num Lock is the caller's).
constexpr unsigned char kUsVirtualKeys[] = {
    0,   27,  '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', 189, 187, 8,   9,     // 0-15
    'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I', 'O', 'P', 219, 221, 13,  17,  'A', 'S',   // 16-31
    'D', 'F', 'G', 'H', 'J', 'K', 'L', 186, 222, 192, 16,  220, 'Z', 'X', 'C', 'V',   // 32-47
    'B', 'N', 'M', 188, 190, 191, 16,  106, 18,  32,  20,  112, 113, 114, 115, 116,   // 48-63
    117, 118, 119, 120, 121, 144, 145, 36,  38,  33,  109, 37,  12,  39,  107, 35,    // 64-79
    40,  34,  45,  46,  0,   0,   226, 122, 123,                                      // 80-88
};

// The punctuation keys: virtual key, character, character with Shift.
struct PunctuationKey {
    int virtualKey;
    char plain;
    char shifted;
};
constexpr PunctuationKey kUsPunctuation[] = {
    {186, ';', ':'}, {187, '=', '+'}, {188, ',', '<'}, {189, '-', '_'}, {190, '.', '>'}, {191, '/', '?'},
    {192, '`', '~'}, {219, '[', '{'}, {220, '\\', '|'}, {221, ']', '}'}, {222, '\'', '"'},
};

// The digit row with Shift, from '0' to '9'.
constexpr char kUsShiftedDigits[] = ")!@#$%^&*(";

} // namespace

int UsVirtualKeyOfScanCode(int scanCode)
{
    if (scanCode < 0 || scanCode >= static_cast<int>(std::size(kUsVirtualKeys))) return 0;
    return kUsVirtualKeys[scanCode];
}

int UsCharacterOfVirtualKey(int virtualKey, bool shift)
{
    if (virtualKey >= '0' && virtualKey <= '9') return shift ? kUsShiftedDigits[virtualKey - '0'] : virtualKey;
    for (const PunctuationKey& key : kUsPunctuation) {
        if (key.virtualKey == virtualKey) return shift ? key.shifted : key.plain;
    }
    return 0;
}

int UsVirtualKeyOfChar(int character)
{
    if (character >= 'a' && character <= 'z') return character - 'a' + 'A';
    if (character >= 'A' && character <= 'Z') return character | kVirtualKeyNeedsShift;
    if (character >= '0' && character <= '9') return character;
    if (character == ' ' || character == 8 || character == 9 || character == 13 || character == 27) return character;
    if (character == 10) return 13 | kVirtualKeyNeedsControl;
    for (int digit = 0; digit < 10; ++digit) {
        if (kUsShiftedDigits[digit] == character) return ('0' + digit) | kVirtualKeyNeedsShift;
    }
    for (const PunctuationKey& key : kUsPunctuation) {
        if (key.plain == character) return key.virtualKey;
        if (key.shifted == character) return key.virtualKey | kVirtualKeyNeedsShift;
    }
    return -1;
}

} // namespace platform
