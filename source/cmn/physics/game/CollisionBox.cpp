// The oriented box with its inner shape.
#include "cmn/physics/game/CollisionBox.h"

#include "cmn/physics/game/ShapeMath.h"

#include <cassert>
#include <cmath>

using ZK::Math::Matrix44;
using ZK::Math::Vector3;

// world_ starts as local_, so WorldMatrix has a value before the first Update.
CollisionBox::CollisionBox(const Matrix44& local, const Vector3& halfExtents, CollisionShape* inner)
    : CollisionShape(kShapeKindBox), local_(local), world_(local), halfExtents_(halfExtents), inner_(inner)
{
    if (inner_) inner_->SetParent(this);
    // The local bounds are centred on the origin, from -h to +h: h (1,2,3) gives
    // (-1,-2,-3)..(1,2,3). The local matrix enters only through Transformed in Update.
    SetLocalBounds({Scale3(halfExtents_, -1.0f), halfExtents_});
}

CollisionBox::~CollisionBox()
{
    CollisionBox::ReleaseData();
}

void CollisionBox::ReleaseData()
{
    delete inner_;
    inner_ = nullptr;
}

void CollisionBox::UpdateBounds()
{
    // The inner shape's coordinates are in the box's frame, so it is moved by world_ and not by
    // the caller's matrices.
    if (inner_) inner_->Update(&world_, 1, true);
    CollisionShape::UpdateBounds();
}

void CollisionBox::ScaleFrom(const CollisionBox& source, const Vector3& scale)
{
    local_ = source.local_;
    // Only the translation row is scaled, and only by x: a centre at (0,5,0) under (2,1,1) moves
    // to (0,10,0).
    for (int j = 0; j < 3; ++j) local_.m[3][j] *= scale.x;
    halfExtents_ = Mul3(source.halfExtents_, scale);
    SetLocalBounds({Scale3(halfExtents_, -1.0f), halfExtents_});
    InvalidateBounds();
}

CollisionShape* CollisionBox::CreateInstance(const Vector3& scale) const
{
    CollisionShape* inner = nullptr;
    if (inner_) {
        inner = inner_->CreateInstance(scale);
        // If the inner instance fails, the whole box fails.
        if (!inner) return nullptr;
    }
    auto* box = new (std::nothrow) CollisionBox(local_, halfExtents_, inner);
    if (!box) {
        // No box owns the inner copy yet, so it is deleted here.
        delete inner;
        return nullptr;
    }
    box->CopyIdentity(*this);
    // ScaleFrom starts again from the source's matrix and extents, overwriting what the
    // constructor set.
    box->ScaleFrom(*this, scale);
    return box;
}

void CollisionBox::Rescale(const CollisionShape& source, const Vector3& scale)
{
    assert(source.Kind() == kShapeKindBox);
    const auto& box = static_cast<const CollisionBox&>(source);
    ScaleFrom(box, scale);
    // The inner shape is rescaled only when both boxes have one.
    if (inner_ && box.inner_) inner_->Rescale(*box.inner_, scale);
}

void CollisionBox::PremultiplyLocal(const Matrix44& f)
{
    local_ = Multiply44(f, local_);
    InvalidateBounds();
}

void CollisionBox::Update(const Matrix44* matrices, int, bool)
{
    // Only the first matrix is read; the count and keepPrevious are ignored.
    world_ = Multiply44(local_, matrices[0]);
    SetWorldBounds(LocalBounds().Transformed(world_));
    InvalidateBounds();
}

float BoxExtentAlong(const CollisionBox& box, const Vector3& v)
{
    const Vector3& h = box.HalfExtents();
    const Matrix44& world = box.WorldMatrix();
    // Each row is an axis. An axis-aligned box with h (1,2,3) gives 2 along (0,1,0).
    return std::fabs(h.x * MatrixRow3(world, 0).Dot(v)) + std::fabs(h.y * MatrixRow3(world, 1).Dot(v)) +
           std::fabs(h.z * MatrixRow3(world, 2).Dot(v));
}
