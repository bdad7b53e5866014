// The animation allocator: every block of the animation database and its
// records comes from one VorAllocator held in a global, which the game's
// animation system sets at start-up and the cut-scene scripter swaps for its
// own heap around loading its database.
#pragma once

#include <cstddef>
#include <cstdint>

class VorAllocator;

// A block of size bytes, or null. Heap 1 (what the database and its records
// pass) takes the allocation flags of the allocator's flag entry 0, any other
// value those of entry 1. The name is not used: blocks carry no name. Without
// an animation allocator the block comes from the program's current one.
void* AnimAlloc(std::uint32_t size, const char* name, int heap);
// Gives a block back to the allocator it came from; null is ignored.
void AnimFree(void* block);

// Makes the allocator the animation allocator (null: the program's current
// allocator) and returns the previous one. Blocks must be freed while the
// allocator that gave them is the animation allocator.
VorAllocator* SetAnimAllocator(VorAllocator* allocator);
VorAllocator* GetAnimAllocator();

namespace Dravo {

// Base of the classes whose objects live in animation memory (heap 1): a
// failed allocation yields null and no object, and the deleting destructor
// frees through AnimFree.
class AnimAllocated {
public:
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;
};

} // namespace Dravo
