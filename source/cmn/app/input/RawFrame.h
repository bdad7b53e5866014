// INPUT::RawFrame: the state of one device slot's 32 logical controls at the
// last tick, each 0 (released or centred) to 255 (fully pressed or deflected).
#pragma once

#include <cstdint>

namespace INPUT {

constexpr int kControlCount = 32;

// The logical controls.
enum LogicalControl : int {
    kControlButton0 = 0,        // accept; buttons 0 to 11 are controls 0 to 11
    kControlButtonBack = 3,
    kControlPadLeft = 12,
    kControlPadRight = 13,
    kControlPadUp = 14,
    kControlPadDown = 15,
    kControlFunction1 = 16,     // F1 to F6 are controls 16 to 21
    kControlModifier = 22,
    kControlLeftStickLeft = 23,
    kControlLeftStickRight = 24,
    kControlLeftStickUp = 25,
    kControlLeftStickDown = 26,
    kControlRightStickLeft = 27,
    kControlRightStickRight = 28,
    kControlRightStickUp = 29,
    kControlRightStickDown = 30,
};

struct RawFrame {
    std::uint8_t      controls[kControlCount];
    std::int32_t      stamp;
};

// 0.0 for 0, 1.0 for 255, byte / 255 between.
inline float ControlValue(std::uint8_t control)
{
    return control == 0 ? 0.0f : control == 255 ? 1.0f : static_cast<float>(control) / 255.0f;
}

// The value times 255, truncated.
inline std::uint8_t ControlByte(float value)
{
    return static_cast<std::uint8_t>(value * 255.0f);
}

} // namespace INPUT
