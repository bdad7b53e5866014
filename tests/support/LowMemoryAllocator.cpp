// Test allocator of the graphics library over private mappings below 2 GB.
#include "LowMemoryAllocator.h"

#include <sys/mman.h>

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
    void* block = mmap(nullptr, MappedBytes(size), PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
    if (block == MAP_FAILED) return nullptr;
    ++liveBlocks_;
    liveBytes_ += size;
    return block;
}

void LowMemoryAllocator::Free(void* block, int size)
{
    munmap(block, MappedBytes(size));
    --liveBlocks_;
    liveBytes_ -= size;
}
