// The eigen-decomposition of symmetric 3x3 matrices, the hull ranking of
// points and the fast exponential.
#include "PhysicsExpect.h"

#include "cmn/physics/NumericHelpers.h"

#include <cmath>

using namespace Physics;

// Each eigenvector must be a unit vector with A v = lambda v, and the sum of lambda v v^T must
// rebuild A, including the repeated-eigenvalue case.
TEST(PhysicsSymmetricEigen3, EigenpairsSatisfyTheirEquationAndRebuildTheMatrix)
{
    struct Case {
        const char* name;
        Matrix3 a;
    };
    const Case cases[] = {
        {"already diagonal", Matrix3::Diagonal(3, -1, 2)},
        {"tridiagonal", Matrix3::FromNine(2, 1, 0, 1, 2, 1, 0, 1, 2)},
        {"full, element (0, 2) rotated away first", Matrix3::FromNine(4, 1, -2, 1, 3, 0.5f, -2, 0.5f, 1)},
        {"repeated eigenvalue", Matrix3::FromNine(2, 1, 1, 1, 2, 1, 1, 1, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vector4 values;
        Matrix3 vectors;
        SymmetricEigen3(c.a, &values, &vectors);
        Matrix3 rebuilt{};
        for (int k = 0; k < 3; ++k) {
            // Eigenvector k is row k of vectors, paired with component k of values.
            const Vector4& v = vectors.row[k];
            const float lambda = Component(values, k);
            EXPECT_NEAR(1.0f, Length3(v), 1e-5f);
            PhysicsTest::ExpectNear(Scale4(v, lambda), TransformColumn(c.a, v), 1e-4f);
            // A = sum of lambda v v^T.
            for (int i = 0; i < 3; ++i) rebuilt.row[i] = MulAdd4(rebuilt.row[i], lambda * Component(v, i), v);
        }
        PhysicsTest::ExpectNear(c.a, rebuilt, 1e-4f);
    }
}

TEST(PhysicsConvexHull2D, RanksHullPointsCounterClockwiseFromTheLowestAndLeavesInnerOnes)
{
    const Vector4 points[] = {{1, 1, 0, 0}, {2, 2, 0, 0}, {0, 2, 0, 0}, {1, 0, 0, 0}, {1, 3, 0, 0}, {1.2f, 1.5f, 0, 0}};
    std::int32_t ranks[6];
    ConvexHull2D(points, ranks, 6);
    // The lowest point (1, 0) ranks 0, then (2, 2), (1, 3) and (0, 2) counter-clockwise; the inner
    // (1, 1) and (1.2, 1.5) get -1.
    const std::int32_t expected[] = {-1, 1, 3, 0, 2, -1};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(expected[i], ranks[i]) << "point " << i;
}

TEST(PhysicsFastExp, FollowsTheExponentialBelowZero)
{
    EXPECT_FLOAT_EQ(1.0f, FastExp(0.0f));
    // The error is held to 0.2% of the true value, relative rather than absolute, since e^-6 is
    // about 0.0025.
    for (const float x : {-0.1f, -1.0f, -3.0f, -6.0f})
        EXPECT_NEAR(std::exp(x), FastExp(x), 2e-3f * std::exp(x)) << "x " << x;
}
