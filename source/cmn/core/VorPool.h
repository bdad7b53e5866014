// VorPool: a fixed number of equal elements over one memory range, the free
// ones kept on a VorList (so the pool and its memory must lie in static data
// or heap memory). The most recently freed element is reused first.
#pragma once

#include "cmn/core/VorList.h"

#include <cstdint>

class VorPool {
public:
    // Fills the range with 0xCD and puts every element on the free list in
    // address order; a stride under 4 cannot hold the link and gives no elements.
    void Init(void* base, std::uint32_t count, std::uint32_t stride);
    // Null when every element is in use.
    void* Alloc();
    void Free(void* element);

    void* ElementAt(std::uint32_t index) const;
    std::uint32_t IndexOf(const void* element) const;
    bool Contains(const void* element) const;
    bool IsOnBoundary(const void* element) const;

    std::uint32_t InUse() const { return inUse_; }
    std::uint32_t Peak() const { return peak_; }
    std::uint32_t Count() const { return count_; }
    std::uint32_t Stride() const { return stride_; }

private:
    std::uintptr_t OffsetOf(const void* element) const;

    VorList free_;
    std::uint32_t inUse_ = 0;
    std::uint32_t peak_ = 0;
    std::uint32_t stride_ = 0;
    std::uint32_t count_ = 0;
    unsigned char* base_ = nullptr;
};
