// The puck's travel formulas: distance, starting speed and time of a puck
// sliding on the ice, and the lofted launch with its cap.
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/puck/PuckTravel.h"
#include "cmn/ai/tuning/AITuning.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(PuckTravel, SlidingDistanceSpeedAndTimeAgree)
{
    const float c = -std::log(1.0f - 0.015f);
    EXPECT_NEAR(PuckTravelDistance(30.0f, 40.0f), 30.0f * (1.0f - std::exp(-c * 40.0f)) / c, 1e-3f);
    EXPECT_EQ(PuckTravelDistance(30.0f, 0.0f), 0.0f);
    // Each formula undoes the other two.
    const float x = PuckTravelDistance(25.0f, 60.0f);
    EXPECT_NEAR(PuckSpeedForDistance(x, 60.0f), 25.0f, 1e-3f);
    EXPECT_NEAR(PuckTimeForDistance(25.0f, x), 60.0f, 1e-2f);
    // A puck stops after v0 / c: no time reaches that far, nor any without
    // a speed.
    EXPECT_EQ(PuckTimeForDistance(25.0f, 25.0f / c + 1.0f), -1.0f);
    EXPECT_EQ(PuckTimeForDistance(25.0f, 25.0f / c), -1.0f);
    EXPECT_EQ(PuckTimeForDistance(0.0f, 10.0f), -1.0f);
    EXPECT_EQ(PuckTimeForDistance(-3.0f, 10.0f), -1.0f);
}

TEST(PuckTravel, ABallisticLaunchReachesItsTargetUnlessCapped)
{
    AITest::KeepGlobal<CAITuning> tuning(g_aiTuning);
    g_aiTuning.gravity = 0.5f;
    const ZK::Math::Vector3 from{0.0f, 6.0f, 0.0f}, to{300.0f, 56.0f, 400.0f};
    ZK::Math::Vector3 v{};
    EXPECT_TRUE(BallisticVelocity(&v, from, to, 25.0f, 100.0f));
    EXPECT_FLOAT_EQ(v.x, 15.0f);
    EXPECT_FLOAT_EQ(v.z, 20.0f);
    EXPECT_FLOAT_EQ(v.y, 7.5f);
    // Twenty steps later the puck is at the target's height.
    EXPECT_FLOAT_EQ(BallisticHeight(from.y, v.y, 20.0f), 56.0f);

    EXPECT_FALSE(BallisticVelocity(&v, from, to, 25.0f, 4.0f));
    EXPECT_EQ(v.y, 4.0f);
    EXPECT_FLOAT_EQ(v.x, 15.0f);

    // Straight up or without a speed there is nothing to rise for.
    EXPECT_TRUE(BallisticVelocity(&v, from, {0.0f, 90.0f, 0.0f}, 25.0f, 4.0f));
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_TRUE(BallisticVelocity(&v, from, to, 0.0f, 4.0f));
    EXPECT_EQ(v.y, 0.0f);
}
