// Four-float vector helpers of the physics library: its points, directions,
// momenta and quaternions are ZK::Math records of four floats, and these give
// them value semantics. "4" operations cover all four components, "3" only x,
// y and z.
#pragma once

#include "cmn/core/math/Quaternion.h"
#include "cmn/core/math/Vector.h"

#include <cmath>

namespace Physics {

using Vector3 = ZK::Math::Vector3;
using Vector4 = ZK::Math::Vector4;
using Quaternion = ZK::Math::Quaternion;

inline Vector4 Add4(const Vector4& a, const Vector4& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }

inline Vector4 Sub4(const Vector4& a, const Vector4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }

inline Vector4 Scale4(const Vector4& v, float s) { return {v.x * s, v.y * s, v.z * s, v.w * s}; }

inline Vector4 Divide4(const Vector4& v, float s) { return {v.x / s, v.y / s, v.z / s, v.w / s}; }

inline Vector4 Negate4(const Vector4& v) { return {-v.x, -v.y, -v.z, -v.w}; }

// a + s b.
inline Vector4 MulAdd4(const Vector4& a, float s, const Vector4& b)
{
    return {a.x + s * b.x, a.y + s * b.y, a.z + s * b.z, a.w + s * b.w};
}

inline Quaternion MulAdd4(const Quaternion& a, float s, const Quaternion& b)
{
    return {a.x + s * b.x, a.y + s * b.y, a.z + s * b.z, a.w + s * b.w};
}

inline float Dot3(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

inline float Dot4(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

inline float Length3(const Vector4& v) { return std::sqrt(Dot3(v, v)); }

inline float Length4(const Vector4& v) { return std::sqrt(Dot4(v, v)); }

// a x b over x, y and z; w = 0.
inline Vector4 Cross(const Vector4& a, const Vector4& b)
{
    Vector4 r;
    ZK::Math::Vector3::Cross(&a, &b, &r);
    return r;
}

// a x (a x b).
inline Vector4 CrossCross(const Vector4& a, const Vector4& b) { return Cross(a, Cross(a, b)); }

// The same over three-float records.
inline Vector3 Add3(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3 Sub3(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3 Scale3(const Vector3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }
inline Vector3 MulAdd3(const Vector3& a, float s, const Vector3& b) { return {a.x + s * b.x, a.y + s * b.y, a.z + s * b.z}; }
inline float Dot3(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float Length3(const Vector3& v) { return std::sqrt(Dot3(v, v)); }

// Component j (0 x, 1 y, 2 z, 3 w).
inline float& Component(Vector4& v, int j) { return j == 0 ? v.x : j == 1 ? v.y : j == 2 ? v.z : v.w; }
inline float Component(const Vector4& v, int j) { return j == 0 ? v.x : j == 1 ? v.y : j == 2 ? v.z : v.w; }

inline Vector4 ToVector4(const Vector3& v, float w) { return {v.x, v.y, v.z, w}; }

inline Vector3 ToVector3(const Vector4& v) { return {v.x, v.y, v.z}; }

}  // namespace Physics
