// INPUT::ControlSample and INPUT::UpdateFrame: the controls of the (up to 12)
// players of a match at one 60 Hz tick, as they travel through the update
// queue: 8 bytes a player in a 140-byte frame, with the request table of the
// match's sides.
#pragma once

#include <cstddef>
#include <cstdint>

namespace INPUT {

// Button bits of samples and controller states; the source button k of a
// frame is logical control k of the raw frame.
constexpr int kSampleButtonCount = 12;
constexpr std::uint16_t kDefaultButtonBits[kSampleButtonCount] = {64, 32, 128, 16, 256, 2048, 4, 8, 1, 2, 512, 1024};
// Set in a sample whose controller is connected.
constexpr std::uint16_t kSampleConnected = 0x1000;

// D-pad bits.
constexpr std::uint8_t kPadUp = 1;
constexpr std::uint8_t kPadRight = 2;
constexpr std::uint8_t kPadDown = 4;
constexpr std::uint8_t kPadLeft = 8;

struct ControlSample {
    std::uint16_t     buttons;
    std::uint8_t      pad;            // d-pad bits
    std::int8_t       leftX;          // -127..127, right positive
    std::int8_t       leftY;          // up positive
    std::int8_t       rightX;
    std::int8_t       rightY;
    std::uint8_t      heading;        // the broadcast camera's, 256 a turn
};
static_assert(sizeof(ControlSample) == 8);

constexpr int kFrameSides = 2;
constexpr int kFramePlayersPerSide = 6;
constexpr int kFrameSamples = kFrameSides * kFramePlayersPerSide;
constexpr std::uint8_t kFrameUsedLength = 110;
constexpr int kKeyMapSize = 4;

// Sample k is side k / 6, player k % 6.
struct UpdateFrame {
    std::uint8_t      usedLength;     // always 110
    std::uint8_t      zero[4];
    std::uint8_t      reserved;
    std::uint16_t     presentMask;    // bit k: sample k holds a player
    std::uint16_t     zero2;
    std::uint8_t      keyMap[kKeyMapSize];   // side 0's two request codes, then side 1's
    ControlSample     samples[kFrameSamples];
    std::uint8_t      tail[30];
};
static_assert(sizeof(UpdateFrame) == 140);
static_assert(offsetof(UpdateFrame, presentMask) == 6 && offsetof(UpdateFrame, keyMap) == 10);
static_assert(offsetof(UpdateFrame, samples) == 14 && offsetof(UpdateFrame, tail) == 110);

} // namespace INPUT
