// The shape base: identity, search by name and the allocation of shapes.
#include "cmn/physics/game/CollisionShape.h"

#include "cmn/physics/game/CollisionAllocator.h"
#include "cmn/physics/game/SurfaceMaterial.h"

#include <cstring>

namespace {

// Each axis has its minimum at 1000000 and its maximum at -1000000. The box is therefore inverted
// and contains no point, so uniting a box that lies within that reach with it leaves that box
// unchanged.
constexpr float kEmptyBoundsReach = 1000000.0f;

} // namespace

// Until SetIdentity runs, the shape is named "unnamed", has the blank material 0 and has no body
// part.
CollisionShape::CollisionShape(CollisionShapeKind kind)
    : kind_(kind), name_("unnamed"), material_(GetBlankMaterial(0))
{
}

CollisionShape::~CollisionShape() = default;

void CollisionShape::UpdateBounds()
{
    // The base only marks the bounds finished. Overrides finish their derived data first and then
    // call this.
    boundsValid_ = 1;
}

CollisionShape* CollisionShape::FindByName(const char* name)
{
    // Both texts go to strcmp, so neither the shape's name nor the searched name may be null.
    if (std::strcmp(name_, name) == 0) return this;
    const int count = ChildCount();
    // A pair searches child 0 and then child 1. Other kinds go from last to first, so three
    // children are searched in the order 2, 1, 0, each one depth-first before the next.
    const bool firstToLast = kind_ == kShapeKindPair;
    for (int n = 0; n < count; ++n) {
        CollisionShape* child = Child(firstToLast ? n : count - 1 - n);
        // Empty child slots are skipped.
        if (CollisionShape* found = child ? child->FindByName(name) : nullptr) return found;
    }
    return nullptr;
}

void CollisionShape::SetIdentity(const char* name, std::uint8_t partId, const SurfaceMaterial* material)
{
    name_ = name;
    partId_ = partId;
    material_ = material;
}

void* CollisionShape::operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // Because this is noexcept, a null block makes the new-expression yield null without
    // constructing anything, so every caller must check the result.
    return CollisionAlloc(size, kCollisionNewName);
}

void* CollisionShape::operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return CollisionAlloc(size, kCollisionArrayName);
}

void CollisionShape::operator delete(void* block) noexcept
{
    CollisionFree(block);
}

void CollisionShape::operator delete[](void* block) noexcept
{
    CollisionFree(block);
}

// Runs if a constructor throws after the nothrow new; the block goes back to the collision
// allocator like any other shape.
void CollisionShape::operator delete(void* block, const std::nothrow_t&) noexcept
{
    CollisionFree(block);
}

void CollisionShape::operator delete[](void* block, const std::nothrow_t&) noexcept
{
    CollisionFree(block);
}

BoundingBox EmptyShapeBounds()
{
    return {{kEmptyBoundsReach, kEmptyBoundsReach, kEmptyBoundsReach},
            {-kEmptyBoundsReach, -kEmptyBoundsReach, -kEmptyBoundsReach}};
}
