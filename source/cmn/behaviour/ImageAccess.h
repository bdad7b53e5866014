// Field access to the little-endian images that the engine links in place:
// every field is read and written with its explicit width and byte order, and
// 4-byte pointer slots hold real addresses through Ptr32.
#pragma once

#include "cmn/core/Ptr32.h"

#include <cstdint>

namespace YOM {

inline std::uint16_t LoadU16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint32_t LoadU32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline void StoreU32(std::uint8_t* p, std::uint32_t value)
{
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
    p[2] = static_cast<std::uint8_t>(value >> 16);
    p[3] = static_cast<std::uint8_t>(value >> 24);
}

template <typename T>
T* LoadPtr(const std::uint8_t* slot)
{
    Ptr32<T> pointer;
    pointer.SetRaw(LoadU32(slot));
    return pointer.Get();
}

// Stops the program when the target does not lie below 4 GB.
template <typename T>
void StorePtr(std::uint8_t* slot, T* target)
{
    StoreU32(slot, Ptr32<T>(target).Raw());
}

} // namespace YOM
