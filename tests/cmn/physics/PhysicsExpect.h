// Comparisons of the physics library's records for its tests, beside those of
// the maths tests.
#pragma once

#include "cmn/core/math/MathExpect.h"
#include "cmn/physics/Matrix3.h"

#include <gtest/gtest.h>

namespace PhysicsTest {

using MathTest::ExpectNear;

inline void ExpectNear(const Physics::Matrix3& expected, const Physics::Matrix3& actual, float tol = MathTest::kTol)
{
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(Physics::Component(expected.row[i], j), Physics::Component(actual.row[i], j), tol)
                << "element " << i << "," << j;
    }
}

// The rotation of an axis-angle quaternion as a physics 3x3 matrix.
inline Physics::Matrix3 RotationMatrix(const ZK::Math::Vector3& axis, float angle)
{
    return Physics::QuaternionToMatrix3(MathTest::AxisAngle(axis, angle));
}

}  // namespace PhysicsTest
