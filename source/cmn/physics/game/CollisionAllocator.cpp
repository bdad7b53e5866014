// Allocation through the collision manager's allocator.
#include "cmn/physics/game/CollisionAllocator.h"

#include "cmn/core/ForwardingAllocator.h"
#include "cmn/physics/game/CollisionManager.h"

#include <cassert>
#include <climits>
#include <cstddef>
#include <cstdint>

// Zero and oversized requests return null before the allocator is called.
void* CollisionAlloc(std::size_t size, const char* name)
{
    CollisionManager* manager = GetCollisionManager();
    // With no manager, or one that has no allocator yet (before Init), the request gives null.
    ForwardingAllocator* allocator = manager ? manager->GetAllocator() : nullptr;
    // The allocator takes its size as an int, so anything above INT_MAX is refused.
    if (!allocator || size == 0 || size > INT_MAX) return nullptr;
    const AllocOption alignment{AllocOption::kAlignment, alignof(std::max_align_t), nullptr};
    // The options form a chain: the name option links to the alignment option, so one pointer
    // carries both, and the name travels as an integer.
    const AllocOption named{AllocOption::kName, reinterpret_cast<std::intptr_t>(name), &alignment};
    return allocator->Alloc(static_cast<int>(size), &named);
}

void CollisionFree(void* block)
{
    if (!block) return;
    CollisionManager* manager = GetCollisionManager();
    ForwardingAllocator* allocator = manager ? manager->GetAllocator() : nullptr;
    // Blocks outlive neither the manager nor its allocator.
    assert(allocator);
    if (allocator) allocator->Free(block, 0);
}
