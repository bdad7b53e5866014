// Test data copied into graphics-library memory, which lies below 4 GB, so
// the library can link it in place.
#pragma once

#include "cmn/gfx/core/Allocation.h"

#include "cmn/core/MemHelpers.h"

#include <cstdint>
#include <vector>

class LibraryCopy {
public:
    LibraryCopy(const std::vector<std::uint8_t>& bytes, int alignment = 16)
        : size_(static_cast<int>(bytes.size())),
          data_(static_cast<std::uint8_t*>(ZkglCore::Allocate(size_, alignment, 0, 0)))
    {
        MemCopy(data_, bytes.data(), bytes.size());
    }
    ~LibraryCopy() { ZkglCore::Free(data_, size_); }
    LibraryCopy(const LibraryCopy&) = delete;
    LibraryCopy& operator=(const LibraryCopy&) = delete;

    std::uint8_t* Data() const { return data_; }
    std::vector<std::uint8_t> Bytes() const { return std::vector<std::uint8_t>(data_, data_ + size_); }

private:
    int size_;
    std::uint8_t* data_;
};
