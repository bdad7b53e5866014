// The allocator the physics library draws its memory from: bodies, shapes,
// pools and their buffers all come from the one installed with SetAllocator.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Physics {

// One record of an allocation's option chain. The library always passes an
// empty record (kind 0, value 0, no next).
struct AllocOption {
    std::int32_t kind;
    std::int32_t value;
    const AllocOption* next;
};

// Supplied by the program; the library never owns it.
class Allocator {
public:
    // A block of size bytes aligned for any type, or null.
    virtual void* Alloc(std::size_t size, const AllocOption& options) = 0;
    virtual void Free(void* block, std::int32_t flags) = 0;

protected:
    ~Allocator() = default;
};

// Replaces the current allocator; null detaches it (every allocation then fails).
void SetAllocator(Allocator* allocator);
Allocator* GetAllocator();

// Through the current allocator with an empty option list; null when there is
// no allocator or it has no room. A null block is ignored.
void* PhysicsAlloc(std::size_t size);
void PhysicsFree(void* block);

// Base of the library's objects that live in the library allocator's memory.
// A new expression answers null instead of throwing when there is no room.
class AllocatedObject {
public:
    static void* operator new(std::size_t size) noexcept { return PhysicsAlloc(size); }
    static void operator delete(void* block) noexcept { PhysicsFree(block); }
};

}  // namespace Physics
