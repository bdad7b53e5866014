// BlockExtent: the memory of one binary object block, to check that records
// a block's pointers name lie wholly inside it before they are read.
#pragma once

#include "cmn/gfx/core/QfmFile.h"

#include <cstdint>

namespace ZkglCore {

class BlockExtent {
public:
    // The extent of a block; a null block holds nothing.
    explicit BlockExtent(const void* block)
        : begin_(reinterpret_cast<std::uintptr_t>(block)), size_(block ? QfmFile::GetSize(block) : 0)
    {
    }

    // Whether count records of size bytes at the address lie inside.
    bool Holds(const void* at, std::uint64_t count, std::uint64_t size) const
    {
        const auto p = reinterpret_cast<std::uintptr_t>(at);
        if (!at || p < begin_ || p - begin_ > size_) return false;
        return count * size <= size_ - (p - begin_);
    }
    bool IsEmpty() const { return size_ == 0; }

private:
    std::uintptr_t begin_;
    std::uint64_t size_;
};

} // namespace ZkglCore
