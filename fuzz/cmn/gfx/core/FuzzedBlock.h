// A fuzzer's input as a binary object block: copied into library memory at
// 128-byte alignment, its size field never claiming more than the input.
// The caller frees it with the input's size.
#pragma once

#include "cmn/gfx/core/Allocation.h"

#include "cmn/core/MemHelpers.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

inline std::uint8_t* CopyFuzzedBlock(const std::uint8_t* data, std::size_t size)
{
    auto* block = static_cast<std::uint8_t*>(ZkglCore::Allocate(static_cast<int>(size), 128, 0, 0));
    MemCopy(block, data, size);
    std::uint32_t claimed;
    std::memcpy(&claimed, block + 8, 4);
    if (claimed > size) std::memcpy(block + 8, &size, 4);
    return block;
}
