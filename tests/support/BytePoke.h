// Fields stored into a byte image that grows to hold them, the way the test
// writers build images and the tests damage them.
#pragma once

#include "cmn/core/ByteOrder.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace bytepoke {

// Writers are also built without asserts (fuzz seeds, release tests), so a
// bad width stops them loudly.
inline unsigned char* Field(std::vector<unsigned char>& bytes, std::size_t offset, int width)
{
    if (width < 1 || width > 8) throw std::invalid_argument("a field is 1 to 8 bytes wide");
    const std::size_t end = offset + static_cast<std::size_t>(width);
    if (bytes.size() < end) bytes.resize(end);
    return bytes.data() + offset;
}

} // namespace bytepoke

// Stores a little-endian value of width bytes (1 to 8) at offset.
inline void PokeLE(std::vector<unsigned char>& bytes, std::size_t offset, std::uint64_t value, int width)
{
    StoreLE(bytepoke::Field(bytes, offset, width), value, width);
}

// Stores a big-endian value of width bytes (1 to 8) at offset.
inline void PokeBE(std::vector<unsigned char>& bytes, std::size_t offset, std::uint64_t value, int width)
{
    StoreBE(bytepoke::Field(bytes, offset, width), value, width);
}
