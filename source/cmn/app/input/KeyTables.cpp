// The key tables.
#include "cmn/app/input/KeyTables.h"

namespace {

// Indexed by key code. Entries of 255 are kNoCharacter and mark keys that type nothing.
constexpr unsigned char kPlainKeys[kKeyTableSize] = {
    0,   27,  49,  50,  51,  52,  53,  54,  55,  56,  57,  48,  45,  61,  127, 18,  113, 119, 101, 114, 116, 121,
    117, 105, 111, 112, 91,  93,  21,  255, 97,  115, 100, 102, 103, 104, 106, 107, 108, 59,  39,  255, 255, 92,
    122, 120, 99,  118, 98,  110, 109, 44,  46,  47,  255, 42,  255, 32,  255, 255, 255, 255, 255, 255, 255, 255,
    255, 255, 255, 255, 255, 55,  56,  57,  45,  52,  53,  54,  43,  49,  50,  51,  48,  46,  255,
};

// Indexed by the same key codes as kPlainKeys. CharOfKey reads it when shifted is set.
constexpr unsigned char kShiftedKeys[kKeyTableSize] = {
    0,   27,  33,  64,  35,  36,  37,  94,  38,  42,  40,  41,  95,  43,  127, 18,  81,  87,  69,  82,  84,  89,
    85,  73,  79,  80,  123, 125, 21,  255, 65,  83,  68,  70,  71,  72,  74,  75,  76,  58,  34,  255, 255, 255,
    90,  88,  67,  86,  66,  78,  77,  60,  62,  63,  255, 42,  255, 32,  255, 255, 255, 255, 255, 255, 255, 255,
    255, 255, 255, 255, 255, 55,  56,  57,  45,  52,  53,  54,  43,  49,  50,  51,  48,  46,  255,
};

// Characters typed with Shift: capitals and the shifted punctuation.
bool NeedsShift(int c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 33 && c <= 38) || (c >= 40 && c <= 43) || c == 58 || c == 60 ||
           (c >= 62 && c <= 64) || c == 94 || c == 95 || (c >= 123 && c <= 126);
}

} // namespace

int CharOfKey(int keyCode, bool shifted)
{
    // Rejects negative codes and codes of 85 or more before any index, so callers may pass any
    // int.
    if (keyCode < 0 || keyCode >= kKeyTableSize) return kNoCharacter;
    return shifted ? kShiftedKeys[keyCode] : kPlainKeys[keyCode];
}

int KeyCodeOfChar(int character)
{
    // Only one table is searched, chosen by NeedsShift. A character is found only if it appears in
    // that table.
    const unsigned char* table = NeedsShift(character) ? kShiftedKeys : kPlainKeys;
    for (int code = 0; code < kKeyTableSize; ++code) {
        // The scan returns the lowest matching code. kNoCharacter itself is never matched, so 255
        // gives 255 rather than the code of a key without a character.
        if (table[code] == character && character != kNoCharacter) return code;
    }
    return kNoCharacter;
}
