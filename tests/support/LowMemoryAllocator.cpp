// Test allocator of the graphics library over private mappings below 2 GB.
#include "LowMemoryAllocator.h"

#include "platform/memory/LowMemory.h"

#include <cassert>
#include <cstdlib>

namespace {

std::size_t MappedBytes(int size) { return size > 0 ? static_cast<std::size_t>(size) : 1; }

} // namespace

void* LowMemoryAllocator::Alloc(int size, const ZkglCore::AllocTag* tags)
{
    for (const ZkglCore::AllocTag* tag = tags; tag; tag = tag->next) {
        // A mapping starts on a page, which serves every alignment the library asks.
        if (tag->tag == ZkglCore::kTagAlignment) assert(tag->value <= 4096);
    }
    void* block = platform::ReserveLowMemory(MappedBytes(size));
    if (!block) return nullptr;
    ++liveBlocks_;
    liveBytes_ += size;
    return block;
}

void LowMemoryAllocator::Free(void* block, int size)
{
    platform::ReleaseLowMemory(block, MappedBytes(size));
    --liveBlocks_;
    liveBytes_ -= size;
}
