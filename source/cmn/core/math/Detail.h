// Small inline helpers shared by the maths library's sources; not part of its
// interface.
#pragma once

// Defined only while the library's own sources compile.
#ifndef QOR_MATH_SOURCES
#error "cmn/core/math/Detail.h is internal to the maths library"
#endif

#include "cmn/core/math/Matrix.h"
#include "cmn/core/math/Vector.h"

#include <cmath>
#include <cstdint>

namespace ZK::Math {
struct EulerAngles;
}

namespace ZK::Math::Detail {

inline float Dot3(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

inline Vector3 Sub3(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

inline Vector3 Scale3(const Vector3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }

// The 3 x 3 rotation block of a 4 x 4 matrix.
inline Matrix33 RotationBlock(const Matrix44& m)
{
    return {{{m.m[0][0], m.m[0][1], m.m[0][2]}, {m.m[1][0], m.m[1][1], m.m[1][2]}, {m.m[2][0], m.m[2][1], m.m[2][2]}}};
}

// Four-component operations for any (x, y, z, w) record.
template <typename Four>
float Dot4(const Four& a, const Four& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// dst = src / |src|; may alias; no guard against zero.
template <typename Four>
void Normalize4(const Four* src, Four* dst)
{
    const float inv = 1.0f / std::sqrt(Dot4(*src, *src));
    *dst = {src->x * inv, src->y * inv, src->z * inv, src->w * inv};
}

// Angles of a rotation for an order code. When the rotation is within
// gimbalLimit of the gimbal lock the third angle is taken as 0.
void EulerFromMatrix33(const Matrix33& m, std::int32_t order, float gimbalLimit, EulerAngles* out);

}  // namespace ZK::Math::Detail
