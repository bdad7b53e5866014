// Encoder of the compressed animation channels, the format the program only
// samples: float channels with 8-bit deltas ("DeltaF1") and rotation
// channels with 12-bit block starts and 4-bit or 6-bit deltas ("DeltaQ"), in
// blocks of 2^shift keys. The deltas are chosen against the values the
// decoder will have reached (closed loop), so errors do not add up; each
// encoding reports how far a decoded value may lie from its key. Records come
// out whole, their target-table pointer 0, little-endian.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace animchannels {

using Bytes = std::vector<std::uint8_t>;
using Rotation = std::array<float, 4>;

struct Encoding {
    Bytes record;
    float tolerance;   // largest distance of a decoded component from its key
    int keys;          // keys stored: the input padded to whole blocks
};

// values[channel][key]; every channel has the same number of keys.
Encoding EncodeDeltaF1(const std::vector<std::vector<float>>& values, int shift);
// rotations[channel][key]; the first fourBitChannels use 4-bit deltas.
Encoding EncodeDeltaQ(const std::vector<std::vector<Rotation>>& rotations, int shift, int fourBitChannels);
// The 6 bytes of a 12-bit rotation.
std::array<std::uint8_t, 6> EncodeRotation12(const Rotation& rotation);

} // namespace animchannels
