// Run-length coding of morph values, 1, 2 or 4 bytes wide (the stored values
// of 8-bit, 16-bit and unquantised morph streams). Every run starts with a
// control byte: below 0x80 it repeats the one value after it (control + 1)
// times; from 0x80 on it is followed by ((control & 0x7F) + 1) values taken
// as they are. Runs hold 1 to 128 values; a repeat holds at least 2.
#pragma once

#include <cstdint>

namespace ZkglRend {

struct RunLengthSize {
    std::uint32_t controls;  // control bytes
    std::uint32_t values;    // coded values
};

// Codes count values of width bytes into the control bytes and the coded
// values and answers how many of each it wrote. With both outputs null it
// only counts, so the caller can size them.
RunLengthSize EncodeRunLength(const std::uint8_t* values, std::uint32_t count, int width, std::uint8_t* controls,
                              std::uint8_t* coded);

// Decodes into out, writing no more than capacity values (out may be null to
// count only): the number of values the controls give, or -1 when they ask
// for more than codedCount coded values.
std::int64_t DecodeRunLength(const std::uint8_t* controls, std::uint32_t controlCount, const std::uint8_t* coded,
                             std::uint32_t codedCount, int width, std::uint8_t* out, std::uint64_t capacity);

} // namespace ZkglRend
