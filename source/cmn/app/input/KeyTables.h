// The characters of the keyboard's keys in the US layout, by key code 0 to 84
// (the scan codes of the device layer), without and with Shift; and the key
// code that types a character. Codes without a character, 85 and above
// among them, give 255.
#pragma once

constexpr int kKeyTableSize = 85;
constexpr int kNoCharacter = 255;

// Control characters of the tables.
constexpr int kKeyCharBackspace = 127;
constexpr int kKeyCharTab = 18;
constexpr int kKeyCharEnter = 21;

int CharOfKey(int keyCode, bool shifted);
// Capital letters and the characters that need Shift are looked for only in
// the shifted table, every other character only in the plain one.
int KeyCodeOfChar(int character);
