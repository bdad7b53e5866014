// Axis-aligned bounding boxes of the collision layer's shapes, and the few
// vector operations its shapes need beside the maths library's (which has the
// dot products, negations, lengths, plane distances and the identity and zero
// matrices). A box holds its minimum then its maximum corner.
#pragma once

#include "cmn/core/math/Matrix.h"

#include <cstdint>

struct BoundingBox {
    ZK::Math::Vector3 min;
    ZK::Math::Vector3 max;

    // All six values 0.
    void Clear();
    // Minimum = maximum = p.
    void SetPoint(const ZK::Math::Vector3& p);
    // p - r to p + r.
    void SetSphere(const ZK::Math::Vector3& p, float r);
    // Grows to take in p, or the sphere of radius r round p.
    void Grow(const ZK::Math::Vector3& p);
    void Grow(const ZK::Math::Vector3& p, float r);
    // r more on every side.
    void Inflate(float r);
    // The box of the points named by the index list; cleared for none.
    void SetIndexedPoints(const ZK::Math::Vector3* points, const std::uint16_t* indices, std::int32_t count);
    // The box round this box's corners moved by m: per axis the translation
    // plus, for each matrix entry, the smaller of entry x minimum and entry x
    // maximum on the minimum side and the larger on the maximum side.
    BoundingBox Transformed(const ZK::Math::Matrix44& m) const;
    // Each minimum strictly below the other box's maximum on all three axes:
    // boxes that only touch do not overlap.
    bool Overlaps(const BoundingBox& other) const;

    static BoundingBox Union(const BoundingBox& a, const BoundingBox& b);
};

// v x (1 / s): one division.
ZK::Math::Vector4 DivideVector4(const ZK::Math::Vector4& v, float s);
// The sum of the four squared differences.
float DistanceSquared4(const ZK::Math::Vector4& a, const ZK::Math::Vector4& b);
// x, y and z times the upper 3 x 3 of m as a row vector; a four-component
// vector keeps its w.
ZK::Math::Vector3 RotateByMatrix(const ZK::Math::Vector3& v, const ZK::Math::Matrix44& m);
ZK::Math::Vector4 RotateByMatrix(const ZK::Math::Vector4& v, const ZK::Math::Matrix44& m);
