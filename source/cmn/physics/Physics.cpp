// The physics library's allocator.
#include "cmn/physics/Physics.h"

namespace Physics {

namespace {

ForwardingAllocator* g_physicsAllocator = nullptr;

} // namespace

void SetAllocator(ForwardingAllocator* allocator)
{
    g_physicsAllocator = allocator;
}

ForwardingAllocator* GetAllocator()
{
    return g_physicsAllocator;
}

} // namespace Physics
