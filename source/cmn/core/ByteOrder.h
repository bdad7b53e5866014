// The program's one set of byte-order helpers: little-endian and big-endian
// fields of file images and in-place records, read and written with their
// explicit width whatever the host's byte order and alignment, and the swap
// of a field stored in the other order. Inline, so that writers outside the
// libraries (tests, fuzz seeds) use them without linking anything.
#pragma once

#include <cassert>
#include <cstdint>

// A field of width bytes, 1 to 8, least significant byte first.
inline std::uint64_t LoadLE(const void* at, int width)
{
    assert(width >= 1 && width <= 8);
    const auto* p = static_cast<const std::uint8_t*>(at);
    std::uint64_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = (value << 8) | p[i];
    return value;
}

inline void StoreLE(void* at, std::uint64_t value, int width)
{
    assert(width >= 1 && width <= 8);
    auto* p = static_cast<std::uint8_t*>(at);
    for (int i = 0; i < width; ++i) p[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A field of width bytes, 1 to 8, most significant byte first.
inline std::uint64_t LoadBE(const void* at, int width)
{
    assert(width >= 1 && width <= 8);
    const auto* p = static_cast<const std::uint8_t*>(at);
    std::uint64_t value = 0;
    for (int i = 0; i < width; ++i) value = (value << 8) | p[i];
    return value;
}

inline void StoreBE(void* at, std::uint64_t value, int width)
{
    assert(width >= 1 && width <= 8);
    auto* p = static_cast<std::uint8_t*>(at);
    for (int i = 0; i < width; ++i) p[i] = static_cast<std::uint8_t>(value >> (8 * (width - 1 - i)));
}

inline std::uint16_t LoadLE16(const void* at)
{
    const auto* p = static_cast<const std::uint8_t*>(at);
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint32_t LoadLE32(const void* at)
{
    const auto* p = static_cast<const std::uint8_t*>(at);
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline std::uint64_t LoadLE64(const void* at)
{
    const auto* p = static_cast<const std::uint8_t*>(at);
    return LoadLE32(p) | (std::uint64_t{LoadLE32(p + 4)} << 32);
}

inline void StoreLE16(void* at, std::uint16_t value)
{
    auto* p = static_cast<std::uint8_t*>(at);
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void StoreLE32(void* at, std::uint32_t value)
{
    auto* p = static_cast<std::uint8_t*>(at);
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
    p[2] = static_cast<std::uint8_t>(value >> 16);
    p[3] = static_cast<std::uint8_t>(value >> 24);
}

inline void StoreLE64(void* at, std::uint64_t value)
{
    auto* p = static_cast<std::uint8_t*>(at);
    StoreLE32(p, static_cast<std::uint32_t>(value));
    StoreLE32(p + 4, static_cast<std::uint32_t>(value >> 32));
}

// A 2- or 4-byte value with its bytes in the other order.
inline std::uint32_t SwapBytes(std::uint32_t value, int width)
{
    assert(width == 2 || width == 4);
    return width == 4 ? __builtin_bswap32(value) : __builtin_bswap16(static_cast<std::uint16_t>(value));
}
