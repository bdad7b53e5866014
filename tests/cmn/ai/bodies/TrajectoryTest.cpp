// The bodies: the velocity rule of the speed and heading setters, the set
// from a position, the reset, and the helpers that stop a spin, slide a
// knocked object and place a frame behind a point.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/bodies/TrajectoryHelpers.h"
#include "cmn/ai/tuning/AITuning.h"

#include <gtest/gtest.h>

using ZK::Math::kHalfPi;
using ZK::Math::kPi;

TEST(Trajectory, SpeedAndHeadingSettersKeepTheVelocityRule)
{
    AITest::Body body(3);
    // Heading π/2 points along +x, so a speed of 5 puts all of the velocity in x; while the speed
    // is still zero the velocity stays zero.
    body.SetHeading(CAngle(kHalfPi));
    EXPECT_EQ(body.GetVelocity().x, 0.0f);  // no speed yet
    body.SetSpeed(5.0f);
    EXPECT_FLOAT_EQ(body.GetVelocity().x, 5.0f);
    EXPECT_NEAR(body.GetVelocity().z, 0.0f, 1e-6f);
    // Adding -8 to a speed of 5 would give -3; the speed is held at zero instead, and the velocity
    // follows it to zero.
    body.AddSpeed(-8.0f);
    EXPECT_EQ(body.GetSpeed(), 0.0f);
    EXPECT_EQ(body.GetVelocity().x, 0.0f);
    body.AddSpeed(2.0f);
    // AddToHeading turns the heading to π but does not rebuild the velocity, so the x of 2 set by
    // AddSpeed at heading π/2 remains.
    body.AddToHeading(CAngle(kHalfPi));
    EXPECT_FLOAT_EQ(body.GetHeading().Value(), kPi);
    EXPECT_FLOAT_EQ(body.GetVelocity().x, 2.0f);  // left as it was

    // SetFrom writes the point into both the position and the saved position and clears the
    // velocity, but it keeps the speed.
    body.SetFrom({10.0f, -2.0f, 30.0f});
    EXPECT_EQ(body.GetPosition().y, -2.0f);
    EXPECT_EQ(body.GetSavedPosition().z, 30.0f);
    EXPECT_EQ(body.GetVelocity().x, 0.0f);
    EXPECT_EQ(body.GetSpeed(), 2.0f);  // the speed stays
}

TEST(Trajectory, AResetClearsTheBodyAndRunsItsUpdate)
{
    AITest::Body body(3);
    body.Place(5.0f, 6.0f, 7.0f, 1.0f);
    body.SetSpin(CAngle(0.3f));
    body.SetSpeed(4.0f);
    body.SetReferencePoint({1.0f, 2.0f, 3.0f, 4.0f});
    // SetReferencePoint writes its four values straight into the orientation, as the y of 2 shows.
    EXPECT_EQ(body.GetOrientation().y, 2.0f);
    // The reset zeroes the position, facing, spin and speed, returns the orientation to the
    // identity (w of 1) and calls the body's update once.
    ResetTrajectorySpin(&body);
    EXPECT_EQ(body.GetPosition().x, 0.0f);
    EXPECT_EQ(body.GetFacing(), 0.0f);
    EXPECT_EQ(body.GetSpin(), 0.0f);
    EXPECT_EQ(body.GetSpeed(), 0.0f);
    EXPECT_EQ(body.GetOrientation().w, 1.0f);
    EXPECT_EQ(body.updates, 1);
}

TEST(Trajectory, AKnockedObjectSlidesAwayFromCentreIceAndSpinsDown)
{
    AITest::KeepGlobal<CAITuning> tuning(g_aiTuning);
    g_aiTuning.slideStepAdd = 1.0f;
    AITest::Body net(44);
    net.Place(0.0f, 0.0f, -4166.0f, 0.0f);
    SlideAndSpinDown(&net);
    EXPECT_EQ(net.updates, 0);  // no speed: nothing
    net.SetSpeed(2.0f);
    net.SetSpin(CAngle(0.2f));
    // Each step moves by the speed plus slideStepAdd, 2 + 1 = 3, away from centre ice, so z goes
    // from -4166 to -4169. The speed loses 0.25 to become 1.75, the facing gains the spin of 0.2,
    // and the spin falls by a tenth to 0.18.
    SlideAndSpinDown(&net);
    EXPECT_FLOAT_EQ(net.GetPosition().z, -4169.0f);
    EXPECT_FLOAT_EQ(net.GetSpeed(), 1.75f);
    EXPECT_FLOAT_EQ(net.GetFacing().Value(), 0.2f);
    EXPECT_FLOAT_EQ(net.GetSpin().Value(), 0.18f);
    EXPECT_EQ(net.updates, 1);

    net.SetSpeed(0.25f);
    // A speed of 0.25 still moves 0.25 + 1 to -4170.25. It then runs out, and the spin is cleared
    // along with it.
    SlideAndSpinDown(&net);
    EXPECT_EQ(net.GetSpeed(), 0.0f);
    EXPECT_EQ(net.GetSpin(), 0.0f);
    EXPECT_FLOAT_EQ(net.GetPosition().z, -4170.25f);
}

TEST(Trajectory, AnOffsetFrameStandsEightBehindAlongItsAngle)
{
    ZK::Math::Matrix44 frame;
    // At angle π/2 the frame faces +x, so standing eight behind moves x from 100 to 92 while y and
    // z stay where they are.
    MakeOffsetFrame(&frame, {100.0f, 5.0f, 200.0f}, kHalfPi);
    EXPECT_FLOAT_EQ(frame.m[3][0], 92.0f);
    EXPECT_EQ(frame.m[3][1], 5.0f);
    EXPECT_NEAR(frame.m[3][2], 200.0f, 1e-4f);
    // +z turns to +x.
    EXPECT_NEAR(frame.m[2][0], 1.0f, 1e-6f);
    EXPECT_NEAR(frame.m[2][2], 0.0f, 1e-6f);
    // The turn is only about the vertical, so the y axis row keeps its 1.
    EXPECT_EQ(frame.m[1][1], 1.0f);
}
