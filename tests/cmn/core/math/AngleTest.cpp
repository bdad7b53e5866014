// Angle helpers: the one-step wrap into [0, 2 pi), the tangent and the
// guarded arc functions.
#include "cmn/core/math/Angle.h"

#include <gtest/gtest.h>

#include <cmath>

using ZK::Math::kTwoPi;

// WrapAngle adds or takes away whole periods without looping until in range. 13 becomes about
// 6.717, still above 2 pi; -7 gains two periods to about 5.566, while -13 after two is still about
// -0.434.
TEST(MathWrapAngle, OneStepTable)
{
    struct Case {
        const char* name;
        float angle, expected;
    };
    // At the edges, 2 pi and -2 pi map to 0, while -1e-8 plus 2 pi rounds to exactly 2 pi in
    // float, so that result sits outside [0, 2 pi).
    const Case cases[] = {
        {"zero", 0.0f, 0.0f},
        {"inside", 3.0f, 3.0f},
        {"just below two pi", 6.283185f, 6.283185f},
        {"two pi", kTwoPi, 0.0f},
        {"above two pi", 7.0f, 7.0f - kTwoPi},
        {"over four pi: one period only", 13.0f, 13.0f - kTwoPi},
        {"small negative", -0.5f, kTwoPi - 0.5f},
        {"minus two pi", -kTwoPi, 0.0f},
        {"below minus two pi", -7.0f, -7.0f + kTwoPi + kTwoPi},
        {"below minus four pi: still negative", -13.0f, -13.0f + kTwoPi + kTwoPi},
        {"tiny negative rounds to two pi", -1e-8f, kTwoPi},
    };
    // Each expected value is built with the same float operations in the same order, so exact
    // equality can hold.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WrapAngle(c.angle), c.expected);
    }
    EXPECT_GT(WrapAngle(13.0f), kTwoPi);
    EXPECT_LT(WrapAngle(-13.0f), 0.0f);
    // NaN fails every range comparison and comes out as NaN.
    EXPECT_TRUE(std::isnan(WrapAngle(std::nanf(""))));
}

TEST(MathTan, FloatTangent)
{
    EXPECT_EQ(ZK::Math::Tan(0.0f), 0.0f);
    EXPECT_NEAR(ZK::Math::Tan(0.7853982f), 1.0f, 1e-6f);
    EXPECT_NEAR(ZK::Math::Tan(-1.0f), -1.5574077f, 1e-6f);
}

TEST(MathSafeArcs, TheEndsOfTheArcAreExactWithoutTheLibrary)
{
    // Inputs at or beyond the guards return the exact end values. 0.99999 already snaps acos to 0
    // and asin to half pi, and -2 clamps to minus half pi instead of giving NaN.
    EXPECT_EQ(SafeAcos(1.0f), 0.0f);
    EXPECT_EQ(SafeAcos(0.99999f), 0.0f);
    EXPECT_EQ(SafeAcos(-1.0f), ZK::Math::kPi);
    EXPECT_EQ(SafeAcos(-0.99998474f), std::acos(-0.99998474f));  // exactly the guard: not below it
    EXPECT_EQ(SafeAcos(0.25f), std::acos(0.25f));
    EXPECT_EQ(SafeAsin(0.99999f), ZK::Math::kHalfPi);
    EXPECT_EQ(SafeAsin(-2.0f), -ZK::Math::kHalfPi);
    EXPECT_EQ(SafeAsin(-0.25f), std::asin(-0.25f));
    // WrapAngle can be used in a constant expression, so this check runs at compile time.
    static_assert(WrapAngle(-ZK::Math::kTwoPi) == 0.0f);
}
