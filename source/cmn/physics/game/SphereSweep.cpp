// The swept sphere.
#include "cmn/physics/game/SphereSweep.h"

#include "cmn/physics/game/ShapeMath.h"

#include <cassert>

using ZK::Math::Matrix44;
using ZK::Math::Vector3;

// A new sweep keeps the defaults of its members until Set is called: radius 0 and length 1.0e7,
// with the inverse 1.0e-7 to match.
SphereSweep::SphereSweep() : CollisionShape(kShapeKindSweep) {}

void SphereSweep::Set(const Vector3& start, const Vector3& direction, float radius, float length)
{
    localStart_ = start;
    localDirection_ = direction;
    radius_ = radius;
    // The square and the inverse are cached next to the values they come from; here, in
    // CreateInstance and in Rescale they are written together, so any new writer must keep each
    // pair in step.
    radiusSquared_ = radius * radius;
    length_ = length;
    // Length 2 gives an inverse of 0.5; the tests multiply by it instead of dividing by the
    // length.
    inverseLength_ = 1.0f / length;
    InvalidateBounds();
}

CollisionShape* SphereSweep::CreateInstance(const Vector3&) const
{
    // The scale argument is ignored, so the copy has the source's radius. Its world start,
    // direction and end stay zero until its first Update.
    auto* sweep = new (std::nothrow) SphereSweep();
    if (!sweep) return nullptr;
    sweep->CopyIdentity(*this);
    sweep->localStart_ = localStart_;
    sweep->localDirection_ = localDirection_;
    sweep->radius_ = radius_;
    sweep->radiusSquared_ = radiusSquared_;
    sweep->length_ = length_;
    sweep->inverseLength_ = inverseLength_;
    return sweep;
}

void SphereSweep::Rescale(const CollisionShape& source, const Vector3& scale)
{
    assert(source.Kind() == kShapeKindSweep);
    // Only the x factor counts: a source radius of 0.5 with scale (2, 3, 4) gives 1.0.
    radius_ = static_cast<const SphereSweep&>(source).radius_ * scale.x;
    radiusSquared_ = radius_ * radius_;
}

void SphereSweep::Update(const Matrix44* matrices, int, bool)
{
    // Only the first matrix is read; the count and the keep-previous flag are ignored.
    start_ = TransformPoint3(localStart_, matrices[0]);
    // The rotation can scale the direction, so it is made unit again before the end is placed at
    // start plus length times direction.
    direction_ = Unit3(RotateByMatrix(localDirection_, matrices[0]));
    end_ = AddScaled3(start_, direction_, length_);
    BoundingBox bounds;
    // A box round the start sphere, grown by the end sphere, covers the whole capsule between
    // them.
    bounds.SetSphere(start_, radius_);
    bounds.Grow(end_, radius_);
    SetWorldBounds(bounds);
    InvalidateBounds();
}
