// The collision allocator: the allocator object that the match set-up hands
// the collision manager. Every shape, shape array, mesh payload and contact
// array of the collision layer comes from it, under the names " new" for
// single objects and " new[]" for arrays (the allocator ignores them).
#pragma once

#include <cstddef>
#include <new>

inline constexpr const char* kCollisionNewName = " new";
inline constexpr const char* kCollisionArrayName = " new[]";

// A block aligned for any type, or null when the manager has no allocator or
// the allocator has no room.
void* CollisionAlloc(std::size_t size, const char* name);
// Back to the allocator the block came from; null is ignored.
void CollisionFree(void* block);

// Typed arrays of trivially constructed elements: zero-filled.
template <class T>
T* CollisionAllocArray(std::size_t count)
{
    if (count == 0 || count > static_cast<std::size_t>(-1) / sizeof(T)) return nullptr;
    void* block = CollisionAlloc(count * sizeof(T), kCollisionArrayName);
    if (!block) return nullptr;
    T* array = static_cast<T*>(block);
    for (std::size_t i = 0; i < count; ++i) new (&array[i]) T{};
    return array;
}
