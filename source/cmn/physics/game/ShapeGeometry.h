// Geometric routines of the collision layer's pair tests: the closest points
// of two segments and of a point on a segment, and a ray against a sphere.
#pragma once

#include "cmn/core/math/Vector.h"

// Segments shorter than this, and pairs whose determinant is below it, are
// a point and parallel.
inline constexpr float kSegmentTolerance = 1.52587890625e-05f;

struct SegmentPoints {
    float distanceSquared;
    float s;                     // along the first segment, 0 to 1
    float t;                     // along the second
    ZK::Math::Vector3 first;     // the closest points
    ZK::Math::Vector3 second;
};

// The closest points of the segments p1-q1 and p2-q2.
SegmentPoints ClosestSegmentPoints(const ZK::Math::Vector3& p1, const ZK::Math::Vector3& q1,
                                   const ZK::Math::Vector3& p2, const ZK::Math::Vector3& q2);
// The point of the segment a-b closest to p.
ZK::Math::Vector3 ClosestPointOnSegment(const ZK::Math::Vector3& p, const ZK::Math::Vector3& a,
                                        const ZK::Math::Vector3& b);

enum RaySphereHit { kRayMisses = 0, kRayHitsFromOutside = 1, kRayStartsInside = 2 };
// The ray from the origin along the unit direction against the sphere: from
// outside, the distance to the nearer hit and that point; an origin inside
// the sphere hits at distance 0, at the origin.
RaySphereHit RayAgainstSphere(const ZK::Math::Vector3& origin, const ZK::Math::Vector3& direction,
                              const ZK::Math::Vector3& centre, float radiusSquared, float* distance,
                              ZK::Math::Vector3* hit);
