// The sphere and its sweep over the last step.
#include "cmn/physics/game/CollisionSphere.h"

#include "cmn/physics/game/ShapeMath.h"

#include <cassert>

using ZK::Math::Matrix44;
using ZK::Math::Vector3;

CollisionSphere::CollisionSphere() : CollisionShape(kShapeKindSphere)
{
    // The embedded sweep reports this sphere as its parent.
    sweep_.SetParent(this);
}

void CollisionSphere::Set(const Vector3& centre, float radius)
{
    localCentre_ = centre;
    SetRadius(radius);
}

void CollisionSphere::SetRadius(float radius)
{
    radius_ = radius;
    // The square is cached for the exact tests. Invalidating the bounds makes the next pair test
    // rebuild the sweep with the new radius.
    radiusSquared_ = radius * radius;
    InvalidateBounds();
}

void CollisionSphere::UpdateBounds()
{
    RebuildSweep();
    CollisionShape::UpdateBounds();
}

void CollisionSphere::RebuildSweep()
{
    // A motion below kLeastSweepLength counts as no motion. The sweep then points down and still
    // has the least length, so it never has length zero.
    const bool moved = motionLength_ >= kLeastSweepLength;
    const Vector3 direction = moved ? motionDirection_ : Vector3{0.0f, -1.0f, 0.0f};
    // Copied on every rebuild, so contacts found by the sweep carry the sphere's name, part and
    // material.
    sweep_.CopyIdentity(*this);
    sweep_.Set(previousCentre_, direction, radius_, moved ? motionLength_ : kLeastSweepLength);
    const Matrix44 identity = IdentityMatrix44();
    // The previous centre is already in world space, so the sweep is placed with the identity
    // matrix.
    sweep_.Update(&identity, 1, true);
}

CollisionShape* CollisionSphere::CreateInstance(const Vector3&) const
{
    return nullptr;
}

void CollisionSphere::Rescale(const CollisionShape& source, const Vector3& scale)
{
    assert(source.Kind() == kShapeKindSphere);
    const auto& sphere = static_cast<const CollisionSphere&>(source);
    // Only the x factor scales the centre, and the radius is taken unscaled.
    Set(Scale3(sphere.localCentre_, scale.x), sphere.radius_);
}

void CollisionSphere::Update(const Matrix44* matrices, int, bool keepPrevious)
{
    const bool keep = !TakeFirstUpdate() && keepPrevious;
    if (keep) previousCentre_ = centre_;
    centre_ = TransformPoint3(localCentre_, matrices[0]);
    // Without keep, previous and current centres are equal, so the motion length is 0 and the
    // sweep falls back to the downward least length.
    if (!keep) previousCentre_ = centre_;
    const Vector3 motion = Sub3(centre_, previousCentre_);
    motionLength_ = motion.Length();
    motionDirection_ = Unit3(motion);
    BoundingBox bounds;
    bounds.SetSphere(centre_, radius_);
    bounds.Grow(previousCentre_, radius_);
    SetWorldBounds(bounds);
    // Left unfinished so that the sweep is rebuilt from this motion before the next test.
    InvalidateBounds();
}
