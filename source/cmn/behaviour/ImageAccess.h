// Field access to the little-endian images that the engine links in place:
// every field is read and written with its explicit width and byte order, and
// 4-byte pointer slots hold real addresses through Ptr32.
#pragma once

#include "cmn/core/ByteOrder.h"
#include "cmn/core/Ptr32.h"

#include <cstdint>

namespace YOM {

template <typename T>
T* LoadPtr(const std::uint8_t* slot)
{
    Ptr32<T> pointer;
    pointer.SetRaw(LoadLE32(slot));
    return pointer.Get();
}

// Stops the program when the target does not lie below 4 GB.
template <typename T>
void StorePtr(std::uint8_t* slot, T* target)
{
    StoreLE32(slot, Ptr32<T>(target).Raw());
}

} // namespace YOM
