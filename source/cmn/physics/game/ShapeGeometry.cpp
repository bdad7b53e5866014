// Segment, point and ray routines.
#include "cmn/physics/game/ShapeGeometry.h"

#include "cmn/physics/game/ShapeMath.h"

#include <algorithm>
#include <cmath>

using ZK::Math::Vector3;

namespace {

float Clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }

} // namespace

// Returns the parameters s and t (each 0 to 1) of the closest points of the two segments, the
// points themselves and their squared distance. A segment whose squared length is at most
// kSegmentTolerance counts as a point. Example: (0,0,0)-(1,0,0) against (0.5,1,0)-(0.5,-1,0) gives
// a=1, e=4, f=2, c=-0.5, b=0, determinant 4, s=0.5, t=0.5, both points (0.5,0,0), distance 0.
SegmentPoints ClosestSegmentPoints(const Vector3& p1, const Vector3& q1, const Vector3& p2, const Vector3& q2)
{
    const Vector3 d1 = Sub3(q1, p1);
    const Vector3 d2 = Sub3(q2, p2);
    const Vector3 r = Sub3(p1, p2);
    const float a = d1.LengthSquared();
    const float e = d2.LengthSquared();
    const float f = d2.Dot(r);
    float s = 0.0f;
    float t = 0.0f;
    // When both segments are points, s and t stay 0 and the result is the distance between p1 and
    // p2.
    if (a > kSegmentTolerance || e > kSegmentTolerance) {
        if (a <= kSegmentTolerance) {
            t = Clamp01(f / e);
        } else {
            const float c = d1.Dot(r);
            if (e <= kSegmentTolerance) {
                s = Clamp01(-c / a);
            } else {
                const float b = d1.Dot(d2);
                const float determinant = a * e - b * b;
                // For near-parallel segments any s is as good as another, so s starts at 0 and t
                // is solved from it.
                s = determinant >= kSegmentTolerance ? Clamp01((b * f - c * e) / determinant) : 0.0f;
                // t follows from s. If t falls outside 0 to 1 it is clamped to that end, and s is
                // solved again for that end point of the second segment.
                t = (b * s + f) / e;
                if (t < 0.0f) {
                    t = 0.0f;
                    s = Clamp01(-c / a);
                } else if (t > 1.0f) {
                    t = 1.0f;
                    s = Clamp01((b - c) / a);
                }
            }
        }
    }
    SegmentPoints points{};
    points.s = s;
    points.t = t;
    points.first = AddScaled3(p1, d1, s);
    points.second = AddScaled3(p2, d2, t);
    points.distanceSquared = points.first.DistanceSquared(points.second);
    return points;
}

// Projects p onto the line and clamps the parameter, so points beyond an end map to that end. A
// zero-length segment returns a. Example: a=(0,0,0), b=(2,0,0), p=(3,1,0) gives parameter 1.5,
// clamped to 1, so the result is (2,0,0).
Vector3 ClosestPointOnSegment(const Vector3& p, const Vector3& a, const Vector3& b)
{
    const Vector3 ab = Sub3(b, a);
    const float lengthSquared = ab.LengthSquared();
    if (lengthSquared <= 0.0f) return a;
    return AddScaled3(a, ab, Clamp01(Sub3(p, a).Dot(ab) / lengthSquared));
}

RaySphereHit RayAgainstSphere(const Vector3& origin, const Vector3& direction, const Vector3& centre,
                              float radiusSquared, float* distance, Vector3* hit)
{
    const Vector3 m = Sub3(origin, centre);
    // c is the squared distance from the centre less the squared radius. It is zero or less when
    // the origin lies inside or on the sphere.
    const float c = m.LengthSquared() - radiusSquared;
    if (c <= 0.0f) {
        *distance = 0.0f;
        *hit = origin;
        return kRayStartsInside;
    }
    const float b = m.Dot(direction);
    const float discriminant = b * b - c;
    // Outside the sphere with b > 0, the ray points away from the centre and cannot hit. The
    // direction is taken as unit, so the quadratic is t² + 2bt + c and the nearer root is -b -
    // sqrt(b² - c). Example: origin (0,0,-5), direction (0,0,1), centre at the origin,
    // radiusSquared 4 gives b=-5, c=21, distance 3 and hit (0,0,-2).
    if (b > 0.0f || discriminant < 0.0f) return kRayMisses;
    *distance = -b - std::sqrt(discriminant);
    *hit = AddScaled3(origin, direction, *distance);
    return kRayHitsFromOutside;
}
