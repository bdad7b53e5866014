// Groups, pairs and skeletons.
#include "cmn/physics/game/CompoundShapes.h"

#include "cmn/physics/game/CollisionAllocator.h"

#include <cassert>
#include <cstring>

using ZK::Math::Matrix44;
using ZK::Math::Vector3;

ShapeGroup::ShapeGroup(int count) : ShapeGroup(kShapeKindGroup, count) {}

// A negative count becomes 0. If the child array cannot be allocated, the count drops to 0, so no
// loop ever indexes a null array. A group with no children keeps the empty bounds.
ShapeGroup::ShapeGroup(CollisionShapeKind kind, int count)
    : CollisionShape(kind), count_(count > 0 ? count : 0),
      children_(CollisionAllocArray<CollisionShape*>(static_cast<std::size_t>(count_)))
{
    if (!children_) count_ = 0;
    SetWorldBounds(EmptyShapeBounds());
    SetLocalBounds(EmptyShapeBounds());
}

ShapeGroup::~ShapeGroup()
{
    // Called by qualified name because a destructor does not dispatch to derived overrides. After
    // one run the count is 0, so a second run deletes no children.
    ShapeGroup::ReleaseData();
}

void ShapeGroup::ReleaseData()
{
    for (int i = 0; i < count_; ++i) delete children_[i];
    CollisionFree(children_);
    children_ = nullptr;
    count_ = 0;
}

void ShapeGroup::SetChild(int i, CollisionShape* child)
{
    assert(i >= 0 && i < count_);
    // Replacing a slot deletes the child held there, so the group owns exactly what its slots
    // hold.
    delete children_[i];
    children_[i] = child;
    if (child) child->SetParent(this);
}

ShapeGroup* ShapeGroup::CreateEmpty() const
{
    auto* group = new (std::nothrow) ShapeGroup(count_);
    // A child count that differs from the request is the constructor's sign that the child array
    // could not be allocated.
    if (group && group->ChildCount() != count_) {
        delete group;
        return nullptr;
    }
    return group;
}

CollisionShape* ShapeGroup::CreateInstance(const Vector3& scale) const
{
    ShapeGroup* copy = CreateEmpty();
    if (!copy) return nullptr;
    copy->CopyIdentity(*this);
    for (int i = 0; i < count_; ++i) {
        // Empty slots stay empty in the copy.
        if (!children_[i]) continue;
        CollisionShape* child = children_[i]->CreateInstance(scale);
        if (!child) {
            // Deleting the copy also deletes the children it has already taken.
            delete copy;
            return nullptr;
        }
        copy->SetChild(i, child);
    }
    return copy;
}

void ShapeGroup::Rescale(const CollisionShape& source, const Vector3& scale)
{
    assert(source.Kind() == Kind() && source.ChildCount() == count_);
    for (int i = 0; i < count_; ++i) {
        // Slot i is paired with slot i, and a slot empty on either side is skipped.
        if (children_[i] && source.Child(i)) children_[i]->Rescale(*source.Child(i), scale);
    }
    InvalidateBounds();
}

void ShapeGroup::Update(const Matrix44* matrices, int count, bool keepPrevious)
{
    for (int i = 0; i < count_; ++i)
        if (children_[i]) children_[i]->Update(matrices, count, keepPrevious);
    // The union is taken only after every child has been moved, so it reflects the new pose.
    UniteChildBounds();
}

void ShapeGroup::UniteChildBounds()
{
    // Empty children add nothing; a compound with none gets the empty box.
    BoundingBox bounds = EmptyShapeBounds();
    for (int i = 0; i < count_; ++i)
        if (children_[i]) bounds = BoundingBox::Union(bounds, children_[i]->WorldBounds());
    SetWorldBounds(bounds);
    // Local bounds are set to the same union as the world bounds.
    SetLocalBounds(bounds);
    InvalidateBounds();
}

ShapePair::ShapePair() : ShapeGroup(kShapeKindPair, 2) {}

ShapeGroup* ShapePair::CreateEmpty() const
{
    auto* pair = new (std::nothrow) ShapePair();
    if (pair && pair->ChildCount() != 2) {
        delete pair;
        return nullptr;
    }
    return pair;
}

SkeletonShape::SkeletonShape(int count)
    : ShapeGroup(kShapeKindSkeleton, count),
      bones_(CollisionAllocArray<int>(static_cast<std::size_t>(ChildCount())))
{
}

SkeletonShape::~SkeletonShape()
{
    SkeletonShape::ReleaseData();
}

void SkeletonShape::ReleaseData()
{
    ShapeGroup::ReleaseData();
    CollisionFree(bones_);
    bones_ = nullptr;
}

ShapeGroup* SkeletonShape::CreateEmpty() const
{
    auto* skeleton = new (std::nothrow) SkeletonShape(ChildCount());
    // Rejects the skeleton when either the child array or the bone array could not be allocated.
    if (skeleton && (skeleton->ChildCount() != ChildCount() || !skeleton->HasBones())) {
        delete skeleton;
        return nullptr;
    }
    return skeleton;
}

CollisionShape* SkeletonShape::CreateInstance(const Vector3& scale) const
{
    // The cast holds because the base instancing builds its copy through the virtual CreateEmpty,
    // which here makes a SkeletonShape. The bone indices are copied once the children are in
    // place.
    auto* copy = static_cast<SkeletonShape*>(ShapeGroup::CreateInstance(scale));
    if (copy)
        for (int i = 0; i < ChildCount(); ++i) copy->bones_[i] = bones_[i];
    return copy;
}

void SkeletonShape::Update(const Matrix44* matrices, int count, bool keepPrevious)
{
    for (int i = 0; i < ChildCount(); ++i) {
        CollisionShape* child = Child(i);
        if (!child) continue;
        // A bone beyond the array (a skeleton of more bones than a body
        // poses) follows the first matrix.
        const int bone = bones_[i];
        // With a single matrix, every child gets matrices[0]. With 20 matrices, bone 7 gets
        // matrices[7], while bone 25 or bone -1 falls back to matrices[0].
        const Matrix44* matrix = count > 1 && bone >= 0 && bone < count ? &matrices[bone] : &matrices[0];
        child->Update(matrix, 1, keepPrevious);
    }
    UniteChildBounds();
}

int SkeletonShape::FindChildByName(const char* name) const
{
    for (int i = 0; i < ChildCount(); ++i)
        if (Child(i) && std::strcmp(Child(i)->Name(), name) == 0) return i;
    return -1;
}

void SkeletonShape::EnableChild(int i)
{
    // Out-of-range indices and empty slots are ignored.
    if (i >= 0 && i < ChildCount() && Child(i)) Child(i)->SetEnabled(true);
}

void SkeletonShape::DisableChild(int i)
{
    if (i >= 0 && i < ChildCount() && Child(i)) Child(i)->SetEnabled(false);
}
