// Placement of the simple collision shapes.
#include "cmn/physics/Shapes.h"

namespace Physics {

void SphereShape::Place(const Matrix3&, const Matrix3&, const Vector4& startPosition, const Vector4& endPosition,
                        std::int32_t)
{
    // Already placed for this buffer, so a second call in the same pass does nothing.
    if (IsPendingPlaced()) return;
    // Both flags are set because the start and end centres are stored together, so neither buffer
    // needs placing again until the flags are cleared.
    MarkBothPlaced();
    startCentre = startPosition;
    endCentre = endPosition;
}

void CylinderShape::Place(const Matrix3&, const Matrix3& endRotation, const Vector4&, const Vector4& endPosition,
                          std::int32_t)
{
    if (IsPendingPlaced()) return;
    MarkPendingPlaced();
    // Only the end pose is kept; the start rotation and the start position are ignored.
    rotation = endRotation;
    centre = endPosition;
}

void BoxShape::Place(const Matrix3&, const Matrix3&, const Vector4&, const Vector4& endPosition, std::int32_t)
{
    if (IsPendingPlaced()) return;
    MarkPendingPlaced();
    centre = endPosition;
}

OrientedBoxShape::OrientedBoxShape() : Shape(kShapeOrientedBox) { ZK::Math::Matrix44::SetIdentity(&transform); }

void OrientedBoxShape::Place(const Matrix3&, const Matrix3& endRotation, const Vector4&, const Vector4& endPosition,
                             std::int32_t)
{
    if (IsPendingPlaced()) return;
    MarkPendingPlaced();
    // Each rotation row (a body axis) becomes a transform row with w = 0, the same rows that Axis
    // reads back.
    for (int i = 0; i < 3; ++i) {
        const Vector4& r = endRotation.row[i];
        transform.m[i][0] = r.x;
        transform.m[i][1] = r.y;
        transform.m[i][2] = r.z;
        transform.m[i][3] = 0.0f;
    }
    transform.m[3][0] = endPosition.x;
    transform.m[3][1] = endPosition.y;
    transform.m[3][2] = endPosition.z;
    // The position's w (1 for a point) goes into element (3, 3).
    transform.m[3][3] = endPosition.w;
}

Vector4 OrientedBoxShape::WorldCentre() const
{
    return {transform.m[3][0] + centreOffset.x, transform.m[3][1] + centreOffset.y,
            transform.m[3][2] + centreOffset.z, 1.0f};
}

Vector4 OrientedBoxShape::Axis(std::int32_t i) const
{
    return {transform.m[i][0], transform.m[i][1], transform.m[i][2], 0.0f};
}

Vector4 OrientedBoxShape::Corner(std::int32_t index) const
{
    // Bit 0 flips x, bit 1 flips y and bit 2 flips z: index 5 gives (-hx, +hy, -hz).
    const float sx = index & 1 ? -halfExtents.x : halfExtents.x;
    const float sy = index & 2 ? -halfExtents.y : halfExtents.y;
    const float sz = index & 4 ? -halfExtents.z : halfExtents.z;
    Vector4 c = WorldCentre();
    c = MulAdd4(c, sx, Axis(0));
    c = MulAdd4(c, sy, Axis(1));
    return MulAdd4(c, sz, Axis(2));
}

}  // namespace Physics
