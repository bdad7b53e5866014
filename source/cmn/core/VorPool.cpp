// The fixed-element pool.
#include "cmn/core/VorPool.h"

#include "cmn/core/MemHelpers.h"

#include <cassert>

void VorPool::Init(void* base, std::uint32_t count, std::uint32_t stride)
{
    base_ = static_cast<unsigned char*>(base);
    stride_ = stride;
    // Each free element holds a 4-byte list link at its start, so a smaller stride gives no usable
    // elements and count_ becomes 0.
    count_ = stride < 4 ? 0 : count;
    inUse_ = 0;
    peak_ = 0;
    free_.Init();
    // The product is taken in size_t so count times stride cannot overflow 32 bits.
    MemSet(base_, 0xCDCDCDCD, std::size_t{count_} * stride_);
    // PushBack in index order makes the first Alloc return element 0.
    for (std::uint32_t i = 0; i < count_; ++i) free_.PushBack(ElementAt(i));
}

void* VorPool::Alloc()
{
    void* element = free_.PopFront();
    if (!element) return nullptr;
    // peak_ is the highest inUse_ since Init.
    if (++inUse_ > peak_) peak_ = inUse_;
    return element;
}

void VorPool::Free(void* element)
{
    assert(Contains(element) && IsOnBoundary(element) && inUse_ > 0);
    --inUse_;
    // PushFront makes this element the next one Alloc returns.
    free_.PushFront(element);
}

void* VorPool::ElementAt(std::uint32_t index) const
{
    return base_ + std::size_t{index} * stride_;
}

std::uint32_t VorPool::IndexOf(const void* element) const
{
    // A stride of 0 yields index 0 instead of a division by zero.
    return stride_ ? static_cast<std::uint32_t>(OffsetOf(element) / stride_) : 0;
}

bool VorPool::Contains(const void* element) const
{
    // The offset is unsigned, so an address below base_ wraps to a huge value and fails the same
    // test as one past the end.
    return OffsetOf(element) < std::uintptr_t{count_} * stride_;
}

bool VorPool::IsOnBoundary(const void* element) const
{
    return stride_ && OffsetOf(element) % stride_ == 0;
}

std::uintptr_t VorPool::OffsetOf(const void* element) const
{
    return reinterpret_cast<std::uintptr_t>(element) - reinterpret_cast<std::uintptr_t>(base_);
}
