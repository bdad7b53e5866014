// Value-style vector helpers of the collision layer's shapes and pair tests:
// sums, differences, scalings, cross products and points moved by a
// row-vector matrix (directions: RotateByMatrix of BoundingBox.h). The maths
// library takes its operands by pointer; these read better in the long
// formulas of the tests.
#pragma once

#include "cmn/core/math/Matrix.h"

#include <cmath>

inline ZK::Math::Vector3 Add3(const ZK::Math::Vector3& a, const ZK::Math::Vector3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

inline ZK::Math::Vector3 Sub3(const ZK::Math::Vector3& a, const ZK::Math::Vector3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

inline ZK::Math::Vector3 Scale3(const ZK::Math::Vector3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }

// a + s x b.
inline ZK::Math::Vector3 AddScaled3(const ZK::Math::Vector3& a, const ZK::Math::Vector3& b, float s)
{
    return {a.x + b.x * s, a.y + b.y * s, a.z + b.z * s};
}

inline ZK::Math::Vector3 Mul3(const ZK::Math::Vector3& a, const ZK::Math::Vector3& b)
{
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

inline ZK::Math::Vector3 Cross3(const ZK::Math::Vector3& a, const ZK::Math::Vector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline ZK::Math::Vector3 Midpoint3(const ZK::Math::Vector3& a, const ZK::Math::Vector3& b)
{
    return Scale3(Add3(a, b), 0.5f);
}

// The unit vector of v; the zero vector stays zero instead of becoming NaN.
inline ZK::Math::Vector3 Unit3(const ZK::Math::Vector3& v)
{
    const float length = std::sqrt(v.LengthSquared());
    return length > 0.0f ? Scale3(v, 1.0f / length) : v;
}

// Row i of the matrix as a direction.
inline ZK::Math::Vector3 MatrixRow3(const ZK::Math::Matrix44& m, int i)
{
    return {m.m[i][0], m.m[i][1], m.m[i][2]};
}

// p x m with w = 1: rotated and translated.
inline ZK::Math::Vector3 TransformPoint3(const ZK::Math::Vector3& p, const ZK::Math::Matrix44& m)
{
    return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
            p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
            p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]};
}

inline ZK::Math::Matrix44 IdentityMatrix44()
{
    ZK::Math::Matrix44 m;
    ZK::Math::Matrix44::SetIdentity(&m);
    return m;
}

// a x b: a applied first.
inline ZK::Math::Matrix44 Multiply44(const ZK::Math::Matrix44& a, const ZK::Math::Matrix44& b)
{
    ZK::Math::Matrix44 out;
    ZK::Math::Matrix44::Mul(&a, &b, &out);
    return out;
}
