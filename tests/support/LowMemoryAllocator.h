// LowMemoryAllocator: a graphics-library allocator for tests whose every
// block is its own mapping below 2 GB, so 4-byte pointer slots and string
// links hold it under any sanitizer, and a use after free faults at once. It
// counts live blocks and bytes so a test can prove it released everything.
#pragma once

#include "cmn/gfx/core/Allocation.h"

#include <cstdint>

class LowMemoryAllocator final : public ZkglCore::Allocator, public ZkglCore::AllocatorFactory {
public:
    void* Alloc(int size, const ZkglCore::AllocTag* tags) override;
    void Free(void* block, int size) override;
    int AddRef() override { return 1; }
    int Release() override { return 0; }
    ZkglCore::Allocator* Create(const ZkglCore::AllocTag*, int) override { return this; }

    int LiveBlocks() const { return liveBlocks_; }
    std::int64_t LiveBytes() const { return liveBytes_; }

private:
    int liveBlocks_ = 0;
    std::int64_t liveBytes_ = 0;
};

// Installs a LowMemoryAllocator as the library's allocator for the life of
// the object.
class ScopedLowMemory {
public:
    ScopedLowMemory() { ZkglCore::SetAllocator(&allocator_); }
    ~ScopedLowMemory() { ZkglCore::ReleaseAllocators(); }
    ScopedLowMemory(const ScopedLowMemory&) = delete;
    ScopedLowMemory& operator=(const ScopedLowMemory&) = delete;

    const LowMemoryAllocator& Allocator() const { return allocator_; }

private:
    LowMemoryAllocator allocator_;
};
