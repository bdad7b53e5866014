// The US keyboard layout: the virtual key of every scan code and the key that
// types every character. The host's device system refines it with the layout
// in use; a scripted one answers with it unchanged.
#pragma once

namespace platform {

// 0 for a code without a key. Keys after the 0xE0 prefix (128 and up) have
// no virtual key of their own here: the callers that need one use the code.
int UsVirtualKeyOfScanCode(int scanCode);
// The virtual key, with 0x100 added when the character needs Shift and 0x200
// when it needs Control (a line feed is Control and Enter); -1 when no key
// types it.
int UsVirtualKeyOfChar(int character);

// The character of a digit-row or punctuation key, with or without Shift; 0
// for the other keys.
int UsCharacterOfVirtualKey(int virtualKey, bool shift);

// The virtual key of a character with Shift or Control: the flags of
// UsVirtualKeyOfChar.
constexpr int kVirtualKeyNeedsShift = 0x100;
constexpr int kVirtualKeyNeedsControl = 0x200;

} // namespace platform
