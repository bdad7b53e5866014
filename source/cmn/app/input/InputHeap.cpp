// The input system's heap.
#include "cmn/app/input/InputHeap.h"

#include "cmn/core/BootstrapHeap.h"
#include "cmn/core/VorMemory.h"

namespace INPUT {

void* InputHeap::AllocAligned(const char* name, int size, int alignment, int offset, int flags)
{
    // Non-positive sizes get null; an alignment of 0 means the 64-byte default.
    if (size <= 0) return nullptr;
    if (alignment == 0) alignment = kDefaultAlignment;
    VorMemory* memory = VorMemory::Instance();
    // Before the memory system exists the bootstrap heap serves the block, and the name, offset
    // and flags go unused.
    if (!memory) return BootstrapHeap::Alloc(static_cast<std::size_t>(size), static_cast<std::size_t>(alignment));
    return memory->GetCurrentAllocator()->AllocAligned(name, size, alignment, offset, flags);
}

void* InputHeap::Alloc(const char* name, int size, int flags)
{
    return AllocAligned(name, size, kDefaultAlignment, 0, flags);
}

void* InputHeap::AllocUnnamed(int size)
{
    return AllocAligned(nullptr, size, kDefaultAlignment, 0, 0);
}

void InputHeap::Free(void* block)
{
    MemFree(block);
}

} // namespace INPUT
