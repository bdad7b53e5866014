// The run coding of replay frames: a frame is a sequence of 16-bit values
// (little-endian) coded against the previous frame's values as runs of
// unchanged values, of values changed by -127..127 (one signed byte each)
// and of values changed by more or lying beyond the previous frame (raw).
#pragma once

#include <cstdint>

namespace REPLAY {

// Opcode commands, in the top two bits; the low six hold a count of 1 to 63,
// or 0 when a 16-bit count (low byte first) follows.
constexpr std::uint8_t kRunPacked = 0;        // a triple of runs of at most 3 each
constexpr std::uint8_t kRunUnchanged = 64;
constexpr std::uint8_t kRunSmall = 128;
constexpr std::uint8_t kRunLarge = 192;

// Codes the frame of currentBytes (even) against the previous frame into out.
// Returns the coded size, or -1 when it would not fit in outCapacity bytes.
int CodeFrame(const std::uint8_t* current, int currentBytes, const std::uint8_t* previous, int previousBytes,
              std::uint8_t* out, int outCapacity);

// Rebuilds a frame of frameBytes (even) from its code and the previous frame.
// False when the code does not describe exactly that many values over that
// previous frame.
bool DecodeFrame(const std::uint8_t* coded, int codedBytes, const std::uint8_t* previous, int previousBytes,
                 std::uint8_t* out, int frameBytes);

} // namespace REPLAY
