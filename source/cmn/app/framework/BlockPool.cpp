// The fixed-block pool: its area, free list and hand-outs.
#include "cmn/app/framework/BlockPool.h"

#include "cmn/core/VorMemory.h"

#include <cassert>
#include <climits>
#include <cstring>

namespace SYSTEM {

namespace {

constexpr int kLinkSize = static_cast<int>(sizeof(void*));

// Links are native pointers stored at the start of each free block; blocks
// need not be aligned for them, so they are copied in and out.
void* NextOf(const void* block)
{
    void* next;
    std::memcpy(&next, block, sizeof next);
    return next;
}

void SetNext(void* block, void* next)
{
    std::memcpy(block, &next, sizeof next);
}

} // namespace

BlockPool::BlockPool(int count, int blockSize, const char* name)
    : count_(count), freeCount_(count), blockSize_(blockSize < kLinkSize ? kLinkSize : blockSize)
{
    assert(count >= 0);
    const long long bytes = static_cast<long long>(blockSize_) * (count + 1);
    area_ = bytes <= INT_MAX ? static_cast<unsigned char*>(MemAllocNamed(static_cast<int>(bytes), name, 0)) : nullptr;
    if (!area_) {
        count_ = freeCount_ = 0;
        return;
    }
    end_ = area_ + bytes;
    head_ = area_;
    for (unsigned char* block = area_; block < end_; block += blockSize_) {
        SetNext(block, block + blockSize_ < end_ ? block + blockSize_ : nullptr);
    }
}

BlockPool::~BlockPool()
{
    MemFree(area_);
}

void* BlockPool::Take()
{
    // The spare block after the count is never handed out, so that an owner
    // asking past what it counted on gets null.
    void* block = head_;
    if (!block || freeCount_ == 0) return nullptr;
    head_ = NextOf(block);
    --freeCount_;
    return block;
}

void BlockPool::Give(void* block)
{
    assert(static_cast<unsigned char*>(block) >= area_ && static_cast<unsigned char*>(block) < end_);
    SetNext(block, head_);
    head_ = block;
    ++freeCount_;
}

} // namespace SYSTEM
