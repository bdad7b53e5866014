// Physics::FixedPool: a fixed number of equal blocks over one buffer from the
// library allocator, made before any step so that nothing allocates while the
// simulation runs; Alloc answers null once every block is in use. The pool
// links its free blocks through 4-byte slots, so it and its buffer lie in
// memory below 4 GB (the library allocator's, or the program heap's).
#pragma once

#include "cmn/core/VorPool.h"

#include <cstdint>

namespace Physics {

class FixedPool {
public:
    FixedPool() = default;
    ~FixedPool() { Destroy(); }
    FixedPool(const FixedPool&) = delete;
    FixedPool& operator=(const FixedPool&) = delete;

    // Nothing to do when the pool exists; false when the allocator has no room.
    bool Create(std::uint32_t count, std::uint32_t size);
    // Every block must be back by then.
    void Destroy();
    bool Exists() const { return buffer_ != nullptr; }

    void* Alloc() { return buffer_ ? pool_.Alloc() : nullptr; }
    void Free(void* block) { pool_.Free(block); }
    std::uint32_t InUse() const { return pool_.InUse(); }

private:
    void* buffer_ = nullptr;
    VorPool pool_{};
};

}  // namespace Physics
