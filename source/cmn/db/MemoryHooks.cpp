// The installed memory hooks and the C heap's, which serve until the game's
// database layer installs its own.
#include "cmn/db/MemoryHooks.h"

#include "cmn/db/ResultCodes.h"

#include <cstdlib>

namespace {

// The C heap has no heaps of its own: every heap this opens is null, and the other C heap hooks
// ignore the heap they are given.
std::int32_t CHeapOpen(std::int32_t, std::uint32_t, void** heap)
{
    *heap = nullptr;
    return kDbNone;
}

std::int32_t CHeapClose(void*) { return kDbNone; }

// kCHeapHooks uses this one hook for both plain and high-end allocation.
std::int32_t CHeapAlloc(void*, std::size_t size, void** block)
{
    *block = std::malloc(size);
    return *block ? kDbNone : kDbNoMemory;
}

// When realloc fails it leaves the old block allocated and *moved unwritten, which keeps the
// hook's rule that the old block stays valid. oldSize is not needed, since realloc itself keeps
// the contents up to the smaller size.
std::int32_t CHeapRealloc(void*, void* block, std::size_t, std::size_t newSize, void** moved)
{
    void* grown = std::realloc(block, newSize);
    if (!grown) return kDbNoMemory;
    *moved = grown;
    return kDbNone;
}

std::int32_t CHeapFree(void*, void* block)
{
    std::free(block);
    return kDbNone;
}

constexpr Q7DB_MemoryHooks kCHeapHooks = {CHeapOpen, CHeapClose, CHeapAlloc, CHeapAlloc, CHeapRealloc, CHeapFree};

// Starts as a copy of the C heap hooks, so engine calls made before any install still get memory.
Q7DB_MemoryHooks g_memoryHooks = kCHeapHooks;

} // namespace

// The table is copied, so the caller's struct need not outlive the call.
void Q7DB_SetMemoryHooks(const Q7DB_MemoryHooks* hooks) { g_memoryHooks = hooks ? *hooks : kCHeapHooks; }

std::int32_t Q7DB_OpenHeap(std::int32_t database, std::uint32_t argument, void** heap)
{
    return g_memoryHooks.openResource(database, argument, heap);
}

void Q7DB_CloseHeap(void* heap) { g_memoryHooks.closeResource(heap); }

// A hook that reports success without a block has failed all the same.
std::int32_t Q7DB_Alloc(void* heap, std::size_t size, void** block)
{
    *block = nullptr;
    // *block was set to null first, so a hook that reports success without writing a block is
    // turned into kDbNoMemory.
    const std::int32_t result = g_memoryHooks.alloc(heap, size, block);
    return result == kDbNone && !*block ? kDbNoMemory : result;
}

std::int32_t Q7DB_AllocHigh(void* heap, std::size_t size, void** block)
{
    *block = nullptr;
    const std::int32_t result = g_memoryHooks.allocHigh(heap, size, block);
    return result == kDbNone && !*block ? kDbNoMemory : result;
}

std::int32_t Q7DB_Realloc(void* heap, void* block, std::size_t oldSize, std::size_t newSize, void** moved)
{
    return g_memoryHooks.realloc(heap, block, oldSize, newSize, moved);
}

void Q7DB_Free(void* heap, void* block)
{
    if (block) g_memoryHooks.free(heap, block);
}
