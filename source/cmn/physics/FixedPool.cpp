// Fixed pools over the library allocator's memory.
#include "cmn/physics/FixedPool.h"

#include "cmn/physics/Allocator.h"

#include <cassert>

namespace Physics {

bool FixedPool::Create(std::uint32_t count, std::uint32_t size)
{
    // A second call keeps the existing pool, whatever count and size it asks for.
    if (buffer_) return true;
    buffer_ = PhysicsAlloc(std::size_t{count} * size);
    if (!buffer_) return false;
    pool_.Init(buffer_, count, size);
    return true;
}

void FixedPool::Destroy()
{
    if (!buffer_) return;
    assert(pool_.InUse() == 0);
    PhysicsFree(buffer_);
    buffer_ = nullptr;
    // Clearing the pool and buffer lets a later Create build a new one; until then Alloc answers
    // null.
    pool_ = VorPool{};
}

}  // namespace Physics
