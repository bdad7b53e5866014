// Planes with their ray and segment tests.
#include "cmn/core/math/Plane.h"

#include "cmn/core/math/Detail.h"
#include "cmn/core/math/Matrix.h"

using ZK::Math::Vector3;
using ZK::Math::Vector4;
using ZK::Math::Detail::Dot3;

namespace {

// |n . direction| below this counts as parallel.
constexpr float kParallelLimit = 0.00001f;

Vector3 Point3(const Vector4& v) { return {v.x, v.y, v.z}; }

Vector3 Along(const Vector3& p, float t, const Vector3& v) { return {p.x + t * v.x, p.y + t * v.y, p.z + t * v.z}; }

}  // namespace

void Plane::Set(const Vector3* point, const Vector3* normal)
{
    n = *normal;
    // With d = -(point . n), the point gives n . point + d = 0 whatever the length of n.
    d = -Dot3(*point, n);
}

void Plane::SetFromPointNormal4(const Vector4* point, const Vector4* normal)
{
    const Vector3 p = Point3(*point), v = Point3(*normal);
    Set(&p, &v);
}

void Plane::SetFromPoint3Normal(const Vector3* point, const Vector4* normal)
{
    const Vector3 v = Point3(*normal);
    Set(point, &v);
}

void Plane::SetNormalized(const Vector3* point, const Vector3* normal)
{
    Vector3 unit;
    Vector3::Normalize(normal, &unit);
    Set(point, &unit);
}

void Plane::SetFromPoints(const Vector3* p0, const Vector3* p1, const Vector3* p2)
{
    const Vector3 a = ZK::Math::Detail::Sub3(*p2, *p1);
    const Vector3 b = ZK::Math::Detail::Sub3(*p0, *p1);
    Vector3 normal;
    // For example, p1 (0, 0, 0), p2 (1, 0, 0) and p0 (0, 1, 0) give a = (1, 0, 0), b = (0, 1, 0)
    // and normal (0, 0, 1).
    Vector3::Cross3(&a, &b, &normal);
    Vector3::Normalize(&normal, &normal);
    Set(p0, &normal);
}

void Plane::Reflect(Vector3* out, const Vector3* p) const
{
    // p is copied first so out may be p. The result is p - 2 (n . p + d) n, which is a true mirror
    // image only for a unit n.
    const Vector3 in = *p;
    *out = Along(in, -2.0f * (Dot3(n, in) + d), n);
}

void Plane::Reflect4(Vector4* out, const Vector4* p) const
{
    const Vector3 in = Point3(*p);
    Vector3 r;
    Reflect(&r, &in);
    *out = {r.x, r.y, r.z, 1.0f};
}

bool Plane::RayDistance(const Vector3* origin, const Vector3* direction, float* t) const
{
    const float a = Dot3(n, *direction);
    // a must be negative, meaning the ray heads against n; a NaN also fails this test.
    if (!(a < 0.0f)) return false;
    const float b = Dot3(n, *origin) + d;
    // An origin behind the plane misses. Plane z = 0 with n (0, 0, 1), origin (0, 0, 4) and
    // direction (0, 0, -2) gives a = -2, b = 4 and t = 2.
    if (b < 0.0f) return false;
    *t = -(b / a);
    return true;
}

bool Plane::RayDistanceTwoSided(const Vector3* origin, const Vector3* direction, float* t) const
{
    const float a = Dot3(n, *direction);
    // Only the near-parallel band is rejected, so t is negative when the plane lies behind the
    // origin.
    if (-kParallelLimit < a && a < kParallelLimit) return false;
    *t = -(Dot3(n, *origin) + d) / a;
    return true;
}

bool Plane::IntersectRay(const Vector3* origin, const Vector3* direction, Vector3* hit, float* t) const
{
    if (!RayDistance(origin, direction, t)) return false;
    *hit = Along(*origin, *t, *direction);
    return true;
}

bool Plane::IntersectRayTwoSided(const Vector3* origin, const Vector3* direction, Vector3* hit, float* t) const
{
    if (!RayDistanceTwoSided(origin, direction, t)) return false;
    *hit = Along(*origin, *t, *direction);
    return true;
}

bool Plane::IntersectSegment(const Vector3* p0, const Vector3* p1, Vector3* hit, float* t) const
{
    // e runs from p1 to p0, so the hit is p0 - s e. Plane z = 0 with p0.z = 2 and p1.z = -2 gives
    // a = 4, s = 0.5 and hit.z = 0.
    const Vector3 e = ZK::Math::Detail::Sub3(*p0, *p1);
    const float a = Dot3(n, e);
    // Unlike RayDistanceTwoSided, an |a| exactly at the limit also counts as parallel here.
    if (-kParallelLimit <= a && a <= kParallelLimit) return false;
    const float s = (Dot3(n, *p0) + d) / a;
    if (s < 0.0f || s > 1.0f) return false;
    *hit = Along(*p0, -s, e);
    *t = s;
    return true;
}

void Plane::Transform(Plane* out, const ZK::Math::Matrix44* m, const Plane* plane)
{
    const Plane in = *plane;
    const ZK::Math::Matrix33 rotation = ZK::Math::Detail::RotationBlock(*m);
    out->n.SetTransformed(&in.n, &rotation);
    // For x' = x R + t with R orthonormal, n' . x' + d' equals n . x + d when d' = d - n' . t. The
    // input is copied so out may be plane.
    out->d = in.d - Dot3(out->n, ZK::Math::Matrix44::Translation(m));
}
