// Planes n . p + d = 0 with their ray and segment tests. A point p is in front
// of the plane when n . p + d >= 0.
#pragma once

#include "cmn/core/math/Vector.h"

struct Plane {
    ZK::Math::Vector3 n;
    float d;

    // n = normal as given, d = -(point . n).
    void Set(const ZK::Math::Vector3* point, const ZK::Math::Vector3* normal);
    void SetFromPointNormal4(const ZK::Math::Vector4* point, const ZK::Math::Vector4* normal);
    void SetFromPoint3Normal(const ZK::Math::Vector3* point, const ZK::Math::Vector4* normal);
    // As Set with the normal made unit length.
    void SetNormalized(const ZK::Math::Vector3* point, const ZK::Math::Vector3* normal);
    // Through three points; the normal is normalise((p2 - p1) x (p0 - p1)).
    void SetFromPoints(const ZK::Math::Vector3* p0, const ZK::Math::Vector3* p1, const ZK::Math::Vector3* p2);

    // Mirror image of p.
    void Reflect(ZK::Math::Vector3* out, const ZK::Math::Vector3* p) const;
    // Mirror image of the point in p's x, y and z; out.w = 1.
    void Reflect4(ZK::Math::Vector4* out, const ZK::Math::Vector4* p) const;

    // One-sided: hits only a ray that starts in front and faces the plane;
    // t >= 0 is the distance in units of the direction.
    bool IntersectRay(const ZK::Math::Vector3* origin, const ZK::Math::Vector3* direction,
                      ZK::Math::Vector3* hit, float* t) const;
    // Any ray not parallel to the plane; t may be negative.
    bool IntersectRayTwoSided(const ZK::Math::Vector3* origin, const ZK::Math::Vector3* direction,
                              ZK::Math::Vector3* hit, float* t) const;
    bool RayDistance(const ZK::Math::Vector3* origin, const ZK::Math::Vector3* direction, float* t) const;
    bool RayDistanceTwoSided(const ZK::Math::Vector3* origin, const ZK::Math::Vector3* direction,
                             float* t) const;
    // Hit of the segment p0-p1 with t in [0, 1] from p0; parallel segments miss.
    bool IntersectSegment(const ZK::Math::Vector3* p0, const ZK::Math::Vector3* p1, ZK::Math::Vector3* hit,
                          float* t) const;

    // out = plane moved by the rigid transform m.
    static void Transform(Plane* out, const ZK::Math::Matrix44* m, const Plane* plane);
};
