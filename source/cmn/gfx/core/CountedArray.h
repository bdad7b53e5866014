// Counted arrays of graphics records: one block of library memory holding a
// 32-bit element count followed by the elements, 16-byte aligned. Records
// keep a pointer to the first element; the count in front of it is what the
// block is freed by.
#pragma once

#include "cmn/gfx/core/Allocation.h"

#include "cmn/core/ByteOrder.h"

#include <cstdint>
#include <new>

namespace ZkglCore {

inline int CountedArrayBytes(std::uint32_t count, int elementSize)
{
    return static_cast<int>(count) * elementSize + 4;
}

// Count elements, each default-constructed; null for count 0 or without memory.
template <typename T>
T* CreateCountedArray(std::uint32_t count)
{
    if (count == 0) return nullptr;
    auto* block = static_cast<std::uint8_t*>(Allocate(CountedArrayBytes(count, sizeof(T)), 16, 0, 0));
    if (!block) return nullptr;
    StoreLE32(block, count);
    T* first = reinterpret_cast<T*>(block + 4);
    for (std::uint32_t i = 0; i < count; ++i) new (first + i) T();
    return first;
}

// Runs each element's destructor and frees the block; null is ignored.
template <typename T>
void DestroyCountedArray(T* first)
{
    if (!first) return;
    auto* block = reinterpret_cast<std::uint8_t*>(first) - 4;
    const std::uint32_t count = LoadLE32(block);
    for (std::uint32_t i = 0; i < count; ++i) first[i].~T();
    Free(block, CountedArrayBytes(count, sizeof(T)));
}

} // namespace ZkglCore
