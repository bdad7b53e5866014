// The AI's scalar helpers at their edges: clamping, signs of zero, the
// ceiling by rounding, the polar form of a vector and the vector transform.
#include "cmn/ai/math/AIMath.h"
#include "cmn/ai/math/Polar2.h"
#include "cmn/ai/math/ScalarMath.h"
#include "cmn/core/math/Angle.h"
#include "cmn/core/math/Matrix.h"

#include <gtest/gtest.h>

#include <cmath>

using ZK::Math::kHalfPi;
using ZK::Math::kPi;

// The lo-above-hi case returns lo, 4 rather than 2. That shows the upper bound is applied first
// and the lower bound last.
TEST(AIScalarMath, ClampMinMaxAndTheirTies)
{
    EXPECT_EQ(Clamp(5.0f, 0.0f, 3.0f), 3.0f);
    EXPECT_EQ(Clamp(-1.0f, 0.0f, 3.0f), 0.0f);
    EXPECT_EQ(Clamp(1.0f, 4.0f, 2.0f), 4.0f);  // lo above hi: lo
    EXPECT_EQ(Clamp(2.5f, 0.0f, 3.0f), 2.5f);
    // On equality the second argument: told apart by the sign of zero.
    EXPECT_TRUE(std::signbit(MinF(0.0f, -0.0f)));
    EXPECT_FALSE(std::signbit(MaxF(-0.0f, 0.0f)));
    EXPECT_EQ(MinF(1.0f, 2.0f), 1.0f);
    EXPECT_EQ(MaxF(1.0f, 2.0f), 2.0f);
}

TEST(AIScalarMath, SignsOfZero)
{
    // SignF gives 1 for both zeros, so it does not go by the sign bit.
    EXPECT_EQ(SignF(0.0f), 1.0f);
    EXPECT_EQ(SignF(-0.0f), 1.0f);
    EXPECT_EQ(SignF(-3.0f), -1.0f);
    // AbsF keeps the sign bit of -0.0.
    EXPECT_TRUE(std::signbit(AbsF(-0.0f)));
    EXPECT_EQ(AbsF(-3.0f), 3.0f);
}

TEST(AIScalarMath, IntegerConversions)
{
    const struct {
        float x;
        std::int32_t ceiling, truncated;
    } cases[] = {
        {2.3f, 3, 2}, {2.7f, 3, 2}, {3.0f, 3, 3}, {2.5f, 3, 2}, {3.5f, 4, 3},
        {-2.3f, -2, -2}, {-2.7f, -2, -2}, {-2.5f, -2, -2}, {0.0f, 0, 0}, {-0.0f, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        // Every listed case expects the true ceiling, including the exact 3.0, both halves and
        // -0.0. TruncToInt moves toward zero.
        EXPECT_EQ(CeilToInt(c.x), c.ceiling);
        EXPECT_EQ(TruncToInt(c.x), c.truncated);
    }
    // Only the low 16 bits count: 0x18000 reads as 0x8000, the signed minimum.
    EXPECT_EQ(Int16ToFloat(0x18000), -32768.0f);
    EXPECT_EQ(Int16ToFloat(0x7FFF), 32767.0f);
    // Halves go upward rather than away from zero, so -2.5 gives -2.
    EXPECT_EQ(RoundF(2.5f), 3.0f);
    EXPECT_EQ(RoundF(-2.5f), -2.0f);
    EXPECT_EQ(FloorF(-0.5f), -1.0f);
}

TEST(AIScalarMath, PolarFormOfAVector)
{
    const struct {
        ZK::Math::Vector3 v;
        float length, heading;
    } cases[] = {
        {{0, 5, 0}, 5.0f, 0.0f},     // straight up: heading 0
        {{1, 0, 0}, 1.0f, kHalfPi},  // +x
        {{0, 0, -1}, 1.0f, kPi},     // -z
        {{-1, 0, 0}, 1.0f, 3.0f * kHalfPi},
        {{0, 0, 0}, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        CPolar2 polar{};
        polar.FromVector3(c.v);
        EXPECT_EQ(polar.length, c.length);
        EXPECT_FLOAT_EQ(polar.heading, c.heading);
    }
}

TEST(AIScalarMath, TransformVector4MayWriteOverItsSource)
{
    ZK::Math::Matrix44 m;
    // The rows are applied to a row vector, with the translation in the last four values. (1,2,3)
    // becomes (0·1 - 1·2 + 10, 1·1 + 20, 3 + 30) = (8, 21, 33).
    ZK::Math::Matrix44::Set(&m, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1);
    ZK::Math::Vector4 v{1, 2, 3, 1};
    // Source and destination are the same vector. The expected y uses the original x, so all of v
    // must be read before any of it is written.
    AIMath::TransformVector4(&v, &v, &m);
    EXPECT_EQ(v.x, -2.0f + 10.0f);
    EXPECT_EQ(v.y, 1.0f + 20.0f);
    EXPECT_EQ(v.z, 3.0f + 30.0f);
    EXPECT_EQ(v.w, 1.0f);
}
