// Bounding boxes and vector operations of the collision layer.
#include "cmn/physics/game/BoundingBox.h"

#include <algorithm>

using ZK::Math::Matrix44;
using ZK::Math::Vector3;
using ZK::Math::Vector4;

namespace {

float& BoxAxis(Vector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

float BoxAxis(const Vector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

}  // namespace

// Collapses to the origin point, not to an empty box, so growing a cleared box keeps the origin
// inside.
void BoundingBox::Clear() { min = max = {0.0f, 0.0f, 0.0f}; }

void BoundingBox::SetPoint(const Vector3& p) { min = max = p; }

void BoundingBox::SetSphere(const Vector3& p, float r)
{
    min = {p.x - r, p.y - r, p.z - r};
    max = {p.x + r, p.y + r, p.z + r};
}

void BoundingBox::Grow(const Vector3& p)
{
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
}

void BoundingBox::Grow(const Vector3& p, float r)
{
    // The two opposite corners of the sphere's cube are enough to cover it.
    Grow(Vector3{p.x - r, p.y - r, p.z - r});
    Grow(Vector3{p.x + r, p.y + r, p.z + r});
}

void BoundingBox::Inflate(float r)
{
    min = {min.x - r, min.y - r, min.z - r};
    max = {max.x + r, max.y + r, max.z + r};
}

void BoundingBox::SetIndexedPoints(const Vector3* points, const std::uint16_t* indices, std::int32_t count)
{
    if (count <= 0) {
        Clear();
        return;
    }
    // Seeded from the first point, so the origin is not pulled in; every index must be valid for
    // points.
    SetPoint(points[indices[0]]);
    for (std::int32_t i = 1; i < count; ++i) Grow(points[indices[i]]);
}

BoundingBox BoundingBox::Transformed(const Matrix44& m) const
{
    BoundingBox out;
    for (int j = 0; j < 3; ++j) {
        // Starts from the translation row m[3]; for output axis j each input axis i adds m[i][j]
        // times min or max, the smaller to lo and the larger to hi, which bounds all eight
        // transformed corners. With m[0][0] = -1 and x in [1, 2], x adds -2 to lo and -1 to hi.
        float lo = m.m[3][j], hi = m.m[3][j];
        for (int i = 0; i < 3; ++i) {
            const float a = m.m[i][j] * BoxAxis(min, i);
            const float b = m.m[i][j] * BoxAxis(max, i);
            lo += std::min(a, b);
            hi += std::max(a, b);
        }
        BoxAxis(out.min, j) = lo;
        BoxAxis(out.max, j) = hi;
    }
    return out;
}

bool BoundingBox::Overlaps(const BoundingBox& other) const
{
    // Strict comparisons: boxes that only share a face do not overlap.
    return min.x < other.max.x && other.min.x < max.x && min.y < other.max.y && other.min.y < max.y &&
           min.z < other.max.z && other.min.z < max.z;
}

BoundingBox BoundingBox::Union(const BoundingBox& a, const BoundingBox& b)
{
    BoundingBox out = a;
    out.Grow(b.min);
    out.Grow(b.max);
    return out;
}

Vector4 DivideVector4(const Vector4& v, float s)
{
    // One reciprocal, four multiplies; s 0 gives infinities or NaN.
    const float k = 1.0f / s;
    return {v.x * k, v.y * k, v.z * k, v.w * k};
}

float DistanceSquared4(const Vector4& a, const Vector4& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z, dw = a.w - b.w;
    return dx * dx + dy * dy + dz * dz + dw * dw;
}

Vector3 RotateByMatrix(const Vector3& v, const Matrix44& m)
{
    // The upper 3x3 applied with the vector as a row; the translation row is not used.
    return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0], v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
            v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]};
}

Vector4 RotateByMatrix(const Vector4& v, const Matrix44& m)
{
    const Vector3 r = RotateByMatrix(Vector3{v.x, v.y, v.z}, m);
    return {r.x, r.y, r.z, v.w};
}
