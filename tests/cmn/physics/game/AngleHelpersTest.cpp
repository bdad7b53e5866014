// Tests of the collision layer's angle operations: arcs that cross zero,
// scaling of signed angles, interpolation along the shorter arc and clamping
// on either side.
#include "cmn/physics/game/AngleHelpers.h"

#include "cmn/core/math/Angle.h"

#include <gtest/gtest.h>

using ZK::Math::kPi;
using ZK::Math::kTwoPi;

TEST(AngleHelpers, IsAngleBetweenPlainAndWrappedArcs)
{
    struct Case {
        float lo, hi, angle;
        bool expected;
    };
    const Case cases[] = {
        {5.5f, 0.5f, 6.0f, true},  {5.5f, 0.5f, 0.2f, true},  {5.5f, 0.5f, 3.0f, false},
        {5.5f, 0.5f, 5.5f, true},  {5.5f, 0.5f, 0.5f, true},  {1.0f, 2.0f, 1.5f, true},
        {1.0f, 2.0f, 2.5f, false}, {1.0f, 2.0f, 0.5f, false}, {1.0f, 1.0f, 1.0f, true},
        {1.0f, 1.0f, 1.0001f, false}, {1.0f, 1.0f, 0.9999f, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsAngleBetween(c.lo, c.hi, c.angle), c.expected) << c.lo << ' ' << c.hi << ' ' << c.angle;
    }
}

TEST(AngleHelpers, ScaleAngleScalesTheSignedForm)
{
    // A quarter turn to the right halved is an eighth to the right.
    EXPECT_NEAR(ScaleAngle(1.5f * kPi, 0.5f), 1.75f * kPi, 1e-5f);
    EXPECT_NEAR(ScaleAngle(1.0f, 0.5f), 0.5f, 1e-6f);
    EXPECT_NEAR(ScaleAngle(kPi, 0.5f), 0.5f * kPi, 1e-6f);
    // Scaling by 2 wraps past a whole turn.
    EXPECT_NEAR(ScaleAngle(3.0f, 3.0f), 9.0f - kTwoPi, 1e-5f);
    EXPECT_NEAR(ScaleAngle(kTwoPi - 0.2f, 2.0f), kTwoPi - 0.4f, 1e-5f);
    EXPECT_EQ(ScaleAngle(2.0f, 0.0f), 0.0f);
}

TEST(AngleHelpers, LerpAngleTakesTheShorterArc)
{
    // Through zero, not through pi.
    EXPECT_NEAR(LerpAngle(0.1f, 6.2f, 0.5f), 0.0084073f, 1e-5f);
    EXPECT_NEAR(LerpAngle(6.2f, 0.1f, 0.5f), 0.0084073f, 1e-5f);
    EXPECT_NEAR(LerpAngle(1.0f, 2.0f, 0.25f), 1.25f, 1e-6f);
    EXPECT_NEAR(LerpAngle(1.0f, 2.0f, 0.0f), 1.0f, 1e-6f);
    EXPECT_NEAR(LerpAngle(1.0f, 2.0f, 1.0f), 2.0f, 1e-6f);
}

TEST(AngleHelpers, ClampAngleHoldsEitherSide)
{
    struct Case {
        float angle, limit, expected;
    };
    const Case cases[] = {
        {6.0f, 0.1f, kTwoPi - 0.1f},  // too far to the right
        {0.05f, 0.1f, 0.05f},         // within the limit
        {0.5f, 0.1f, 0.1f},           // too far to the left
        {6.25f, 0.1f, 6.25f},         // within the limit on the right
        {0.5f, kTwoPi - 0.1f, 0.1f},  // the limit given as its signed form
        {6.0f, kTwoPi - 0.1f, kTwoPi - 0.1f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(ClampAngle(c.angle, c.limit), c.expected, 1e-5f) << c.angle << ' ' << c.limit;
    }
}
