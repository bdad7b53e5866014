// Comparisons of maths records for the maths tests, and the rotation about one
// axis built independently of the library.
#pragma once

#include "cmn/core/math/Matrix.h"
#include "cmn/core/math/Quaternion.h"
#include "cmn/core/math/Vector.h"

#include <gtest/gtest.h>

#include <cmath>

namespace MathTest {

using ZK::Math::Matrix33;
using ZK::Math::Matrix44;
using ZK::Math::Quaternion;
using ZK::Math::Vector3;
using ZK::Math::Vector4;

constexpr float kTol = 1e-5f;
constexpr float kHalfPi = 1.5707964f;

inline void ExpectNear(const Vector3& expected, const Vector3& actual, float tol = kTol)
{
    EXPECT_NEAR(expected.x, actual.x, tol);
    EXPECT_NEAR(expected.y, actual.y, tol);
    EXPECT_NEAR(expected.z, actual.z, tol);
}

inline void ExpectNear(const Vector4& expected, const Vector4& actual, float tol = kTol)
{
    EXPECT_NEAR(expected.x, actual.x, tol);
    EXPECT_NEAR(expected.y, actual.y, tol);
    EXPECT_NEAR(expected.z, actual.z, tol);
    EXPECT_NEAR(expected.w, actual.w, tol);
}

inline void ExpectNear(const Quaternion& expected, const Quaternion& actual, float tol = kTol)
{
    ExpectNear(Vector4{expected.x, expected.y, expected.z, expected.w}, Vector4{actual.x, actual.y, actual.z, actual.w},
               tol);
}

inline void ExpectNear(const Matrix33& expected, const Matrix33& actual, float tol = kTol)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(expected.m[i][j], actual.m[i][j], tol) << "element " << i << "," << j;
}

inline void ExpectNear(const Matrix44& expected, const Matrix44& actual, float tol = kTol)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(expected.m[i][j], actual.m[i][j], tol) << "element " << i << "," << j;
}

// Bitwise equality, for results that must not change with aliasing.
inline void ExpectSame(const Matrix44& expected, const Matrix44& actual)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_EQ(expected.m[i][j], actual.m[i][j]) << "element " << i << "," << j;
}

// op(a, b, out) gives exactly the expected record whether out is a third
// record, a or b.
template <typename T, typename Op>
void ExpectAliasSafe(Op op, const T& a, const T& b, const T& expected)
{
    T r, outIsA = a, outIsB = b;
    op(&a, &b, &r);
    op(&outIsA, &b, &outIsA);
    op(&a, &outIsB, &outIsB);
    ExpectNear(expected, r, 0);
    ExpectNear(expected, outIsA, 0);
    ExpectNear(expected, outIsB, 0);
}

// Right-handed rotation about axis 0, 1 or 2 for row vectors (v' = v x R).
inline Matrix33 AxisRotation(int axis, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;
    Matrix33 r{};
    r.m[axis][axis] = 1.0f;
    r.m[a][a] = c;
    r.m[a][b] = s;
    r.m[b][a] = -s;
    r.m[b][b] = c;
    return r;
}

// a x b: a applied first.
inline Matrix33 Product(const Matrix33& a, const Matrix33& b)
{
    Matrix33 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}

inline Matrix33 Block(const Matrix44& m)
{
    Matrix33 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] = m.m[i][j];
    return r;
}

// Unit quaternion of a rotation by angle about a unit axis.
inline Quaternion AxisAngle(const Vector3& axis, float angle)
{
    const float s = std::sin(angle / 2.0f);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2.0f)};
}

}  // namespace MathTest
