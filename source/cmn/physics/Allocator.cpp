// The physics library's current allocator.
#include "cmn/physics/Allocator.h"

namespace Physics {

namespace {

// The allocator is supplied by the program and never deleted here.
Allocator* g_physicsAllocator = nullptr;

}  // namespace

void SetAllocator(Allocator* allocator) { g_physicsAllocator = allocator; }

Allocator* GetAllocator() { return g_physicsAllocator; }

void* PhysicsAlloc(std::size_t size)
{
    // A single empty option record serves every allocation.
    static constexpr AllocOption kNoOptions{0, 0, nullptr};
    // With no allocator installed, every request answers null.
    return g_physicsAllocator ? g_physicsAllocator->Alloc(size, kNoOptions) : nullptr;
}

void PhysicsFree(void* block)
{
    // Blocks are freed with flags 0. A null block, or a missing allocator, does nothing.
    if (block && g_physicsAllocator) g_physicsAllocator->Free(block, 0);
}

}  // namespace Physics
