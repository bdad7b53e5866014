// The cone, its end spheres and the derived data of its side.
#include "cmn/physics/game/CollisionCone.h"

#include "cmn/physics/game/ShapeMath.h"

#include <cassert>
#include <cmath>

using ZK::Math::Matrix44;
using ZK::Math::Vector3;

namespace {

// Slopes below this make the side a cylinder: the cone formulas divide by
// the slope.
constexpr float kCylinderSlope = 1.52587890625e-05f;

} // namespace

CollisionCone::CollisionCone() : CollisionShape(kShapeKindCone)
{
    // The end spheres are members, so only their parent link is set.
    for (CollisionSphere& end : ends_) end.SetParent(this);
}

void CollisionCone::Set(const Vector3& point, const Vector3& direction, float length, float pointRadius,
                        float farRadius)
{
    point_ = point;
    direction_ = direction;
    length_ = length;
    // The radii are stored first; SetEnds reads them back when it places the spheres.
    ends_[0].SetRadius(pointRadius);
    ends_[1].SetRadius(farRadius);
    SetEnds();
}

void CollisionCone::SetEnds()
{
    ends_[0].Set(point_, ends_[0].Radius());
    // P (0,0,0), direction (1,0,0) and length 5 put the far sphere at (5,0,0).
    ends_[1].Set(AddScaled3(point_, direction_, length_), ends_[1].Radius());
    InvalidateBounds();
}

void CollisionCone::Reverse(float newLength)
{
    // The old far end becomes the point and the axis flips. The radii keep their slots, so the
    // point radius now sits at the old far end.
    point_ = AddScaled3(point_, direction_, length_);
    direction_ = Scale3(direction_, -1.0f);
    length_ = newLength;
    SetEnds();
}

CollisionShape* CollisionCone::CreateInstance(const Vector3& scale) const
{
    auto* cone = new (std::nothrow) CollisionCone();
    if (!cone) return nullptr;
    // Rescale copies the identity and all the geometry, so a default cone is enough to start from.
    cone->Rescale(*this, scale);
    return cone;
}

void CollisionCone::Rescale(const CollisionShape& source, const Vector3& scale)
{
    assert(source.Kind() == kShapeKindCone);
    const auto& cone = static_cast<const CollisionCone&>(source);
    CopyIdentity(cone);
    // Scale (2,3,1) turns point (1,0,0) into (2,0,0), length 4 into 8 and radius 0.5 into 1.5. The
    // direction and the z factor are not used.
    Set(Scale3(cone.point_, scale.x), cone.direction_, cone.length_ * scale.x, cone.PointRadius() * scale.y,
        cone.FarRadius() * scale.y);
}

void CollisionCone::Update(const Matrix44* matrices, int count, bool keepPrevious)
{
    worldPoint_ = TransformPoint3(point_, matrices[0]);
    // Unit3 keeps the world axis unit even when the matrix scales; the far end still uses the
    // local length.
    worldDirection_ = Unit3(RotateByMatrix(direction_, matrices[0]));
    worldFarEnd_ = AddScaled3(worldPoint_, worldDirection_, length_);
    for (CollisionSphere& end : ends_) end.Update(matrices, count, keepPrevious);
    RefreshDerived();
    // The side lies within the hull of the two end spheres, and a box is convex, so the union of
    // their boxes holds the whole cone.
    SetWorldBounds(BoundingBox::Union(ends_[0].WorldBounds(), ends_[1].WorldBounds()));
    InvalidateBounds();
}

void CollisionCone::RefreshDerived()
{
    const Vector3 away = Scale3(worldDirection_, -1.0f);
    nearCap_.Set(&worldPoint_, &away);
    farCap_.Set(&worldFarEnd_, &worldDirection_);

    // Equal radii count as a narrow point end.
    const bool pointIsNarrow = PointRadius() <= FarRadius();
    side_.narrowEnd = pointIsNarrow ? worldPoint_ : worldFarEnd_;
    side_.axis = pointIsNarrow ? worldDirection_ : away;
    side_.length = length_;
    side_.narrowRadius = pointIsNarrow ? PointRadius() : FarRadius();
    side_.wideRadius = pointIsNarrow ? FarRadius() : PointRadius();
    // A zero length gives slope 0, which makes the side a cylinder, so nothing divides by zero.
    side_.slope = length_ > 0.0f ? (side_.wideRadius - side_.narrowRadius) / length_ : 0.0f;
    side_.cylinder = side_.slope < kCylinderSlope;
    if (side_.cylinder) {
        side_.cosine = side_.cosineSquared = 1.0f;
        return;
    }
    // c is the distance from the apex to the wide end.
    const float c = side_.wideRadius / side_.slope;
    // Radii 1 and 3 over length 4 give slope 0.5, c = 6 and cosine 6/sqrt(45), about 0.894.
    side_.cosine = c / std::sqrt(c * c + side_.wideRadius * side_.wideRadius);
    side_.cosineSquared = side_.cosine * side_.cosine;
}
