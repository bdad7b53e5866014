// The animation allocator and the class allocation over it.
#include "cmn/anim/AnimAlloc.h"

#include "cmn/core/VorAllocator.h"
#include "cmn/core/VorMemory.h"

#include <climits>

namespace {

// Routes animation memory to a swappable VorAllocator or, while none is set, to MemAlloc and
// MemFree. AnimAllocated's class operators send every object of its subclasses through the same
// path.
VorAllocator* g_animAllocator = nullptr;

} // namespace

void* AnimAlloc(std::uint32_t size, const char*, int heap)
{
    // The allocators take an int size, so zero and sizes above INT_MAX give null.
    if (size == 0 || size > INT_MAX) return nullptr;
    VorAllocator* allocator = g_animAllocator;
    if (!allocator) return MemAlloc(static_cast<int>(size), 0);
    // Heap 1 uses flag entry 0 and every other heap uses entry 1.
    return allocator->Alloc(nullptr, static_cast<int>(size), allocator->GetKindFlags(heap == 1 ? 0 : 1));
}

void AnimFree(void* block)
{
    if (!block) return;
    if (g_animAllocator)
        g_animAllocator->Free(block);
    else
        MemFree(block);
}

VorAllocator* SetAnimAllocator(VorAllocator* allocator)
{
    VorAllocator* previous = g_animAllocator;
    g_animAllocator = allocator;
    return previous;
}

VorAllocator* GetAnimAllocator() { return g_animAllocator; }

namespace Dravo {

void* AnimAllocated::operator new(std::size_t size) noexcept
{
    // Because this operator is noexcept, a null result means no constructor runs.
    return size > UINT32_MAX ? nullptr : AnimAlloc(static_cast<std::uint32_t>(size), nullptr, 1);
}

void AnimAllocated::operator delete(void* block) noexcept { AnimFree(block); }

} // namespace Dravo
