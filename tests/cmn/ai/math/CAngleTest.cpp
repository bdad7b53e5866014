// CAngle: wrapping constructors and arithmetic, comparisons that never wrap,
// the signed-half test at its edges and the constant angles.
#include "cmn/ai/math/Angle.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include <cmath>

using ZK::Math::kPi;
using ZK::Math::kTwoPi;

// Each case compares with EXPECT_EQ, so every expected value is built in float with the same
// single add or subtract of kTwoPi that the constructor applies. A hand-rounded constant would
// miss by one ulp.
TEST(CAngle, ConstructionAndArithmeticWrapOnce)
{
    struct Case {
        const char* name;
        CAngle angle;
        float expected;
    };
    // "one period only" shows the wrap is one step, not a modulo. 13 - 6.2832 gives about 6.717,
    // which is still above two pi, and that is what gets stored.
    const Case cases[] = {
        {"exactly pi stays", CAngle(kPi), kPi},
        {"exactly two pi is zero", CAngle(kTwoPi), 0.0f},
        {"minus two pi is zero", CAngle(-kTwoPi), 0.0f},
        {"negative comes up", CAngle(-0.5f), kTwoPi - 0.5f},
        {"one period only", CAngle(13.0f), 13.0f - kTwoPi},
        {"from degrees", CAngle::FromDegrees(450.0f), 450.0f * 0.017453292f - kTwoPi},
        {"sum past two pi", CAngle(6.0f) + CAngle(1.0f), 7.0f - kTwoPi},
        {"difference from b to a", CAngle(0.1f) - CAngle(6.2f), 0.1f - 6.2f + kTwoPi},
        {"scalar first", 3.0f * CAngle(kPi), 3.0f * kPi - kTwoPi},
        {"scalar last", CAngle(kPi) * 3.0f, 3.0f * kPi - kTwoPi},
        {"negation", -CAngle(1.0f), kTwoPi - 1.0f},
        {"negation of a tiny angle comes back to zero", -CAngle(1e-8f), 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.angle.Value(), c.expected);
    }
    // This is the same difference as the "difference from b to a" case. It reads as the forward
    // gap from 6.2 round to 0.1: 0.1 - 6.2 + 6.2832 ≈ 0.183.
    EXPECT_NEAR((CAngle(0.1f) - CAngle(6.2f)).Value(), 0.183f, 1e-3f);

    // The compound operators wrap like the binary ones. 6 + 1 becomes about 0.717. Taking off 1
    // gives about -0.283, which comes back up by kTwoPi.
    CAngle a(6.0f);
    a += CAngle(1.0f);
    EXPECT_EQ(a.Value(), 7.0f - kTwoPi);
    a -= CAngle(1.0f);
    EXPECT_EQ(a.Value(), 7.0f - kTwoPi - 1.0f + kTwoPi);
    a *= 2.0f;
    // Doubling about 6.0 passes two pi. The expected value is wrapped by WrapAngle itself, so it
    // follows the same float steps.
    EXPECT_EQ(a.Value(), WrapAngle(2.0f * (7.0f - kTwoPi - 1.0f + kTwoPi)));
    // Set wraps the same way the constructor does.
    a.Set(-1.0f);
    EXPECT_EQ(a.Value(), kTwoPi - 1.0f);
}

// -1e-8 + kTwoPi rounds in float to kTwoPi itself. So the stored value reaches the upper end and
// the turn fraction is exactly 1. Negating CAngle(1e-8f), by contrast, lands on 0.
TEST(CAngle, ATinyNegativeAngleRoundsToTwoPiAndATurnFractionOfOne)
{
    const CAngle almost(-1e-8f);
    EXPECT_EQ(almost.Value(), kTwoPi);
    EXPECT_EQ(almost.TurnFraction(), 1.0f);
    EXPECT_EQ(CAngle(kPi).TurnFraction(), 0.5f);
    EXPECT_NEAR(CAngle(kPi).Degrees(), 180.0f, 1e-4f);
}

// 6.2 compares above 0.1 even though, going round the circle, it lies just behind 0.1.
TEST(CAngle, ComparisonsAreOnTheStoredValuesWithoutWrap)
{
    EXPECT_TRUE(CAngle(6.2f) > CAngle(0.1f));
    EXPECT_TRUE(CAngle(0.1f) < CAngle(6.2f));
    EXPECT_TRUE(CAngle(kPi) <= CAngle(kPi));
    EXPECT_TRUE(CAngle(kPi) >= CAngle(kPi));
    EXPECT_FALSE(CAngle(kTwoPi) > CAngle(0.0f));  // two pi was stored as 0
    EXPECT_TRUE(CAngle(1.5f) == 1.5f);
    // kTwoPi is stored as 0, so it differs from the raw float kTwoPi.
    EXPECT_TRUE(CAngle(kTwoPi) != kTwoPi);
    // An offset of 0.00009 passes and one of 0.0002 fails, so IsNear's tolerance lies between the
    // two.
    EXPECT_TRUE(CAngle(1.5f).IsNear(1.50009f));
    EXPECT_FALSE(CAngle(1.5f).IsNear(1.5002f));
}

TEST(CAngle, NonNegativeMeansTheFirstHalfTurn)
{
    struct Case {
        float radians;
        bool nonNegative;
    };
    // 3.1415925f lies below kPi and still counts. kPi itself does not, so the first half turn
    // stops short of pi.
    const Case cases[] = {
        {0.0f, true}, {1.0f, true}, {3.1415925f, true}, {kPi, false}, {4.0f, false}, {6.28f, false},
        {kTwoPi, true},  // stored as 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radians);
        EXPECT_EQ(CAngle(c.radians).IsNonNegative(), c.nonNegative);
    }
}

TEST(CAngle, SineAndCosineOfTheStoredValue)
{
    float s = 0.0f, c = 0.0f;
    // SinCos writes through both pointers. The float pi/2 is not exact, so the cosine is checked
    // only as near zero.
    CAngle(kPi / 2.0f).SinCos(&s, &c);
    EXPECT_FLOAT_EQ(s, 1.0f);
    EXPECT_NEAR(c, 0.0f, 1e-6f);
    // -pi/2 is stored as about 3pi/2, and its sine is still -1.
    EXPECT_FLOAT_EQ(CAngle(-kPi / 2.0f).Sin(), -1.0f);
    EXPECT_FLOAT_EQ(CAngle(kPi).Cos(), -1.0f);
}

TEST(CAngle, ConstantAnglesAreTheirDegrees)
{
    const struct {
        CAngle angle;
        float degrees;
    } cases[] = {
        {kZeroAngle, 0.0f},         {kAngle5Degrees, 5.0f},   {kAngle10Degrees, 10.0f},
        {kAngle15Degrees, 15.0f},   {kAngle20Degrees, 20.0f}, {kAngle22Point5Degrees, 22.5f},
        {kAngle30Degrees, 30.0f},   {kAngle45Degrees, 45.0f}, {kAngle60Degrees, 60.0f},
        {kAngle90Degrees, 90.0f},   {kAngle135Degrees, 135.0f}, {kAngle180Degrees, 180.0f},
        {kAngle270Degrees, 270.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degrees);
        // The expected value is computed in double from pi and narrowed once. Each constant must
        // therefore be the float nearest its exact radian value.
        EXPECT_EQ(c.angle.Value(), static_cast<float>(c.degrees * 3.14159265358979 / 180.0));
    }
    EXPECT_EQ(kAngle180Degrees.Value(), kPi);
    // Two are stored a step above the nearest float of their exact value.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(kAngle225Degrees.Value()), 0x407B53D2u);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(kAngle315Degrees.Value()), 0x40AFEDE0u);
}
