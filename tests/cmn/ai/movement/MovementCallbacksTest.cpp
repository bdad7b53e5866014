// The movement callbacks and the rink constraint: the turning callback's
// 5-degree step and snap, the slow-downs, the speed added near a goal, and
// the clamp of position plus reach within the rink.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/arena/RinkZones.h"
#include "cmn/ai/control/PlayStateRecord.h"
#include "cmn/ai/movement/MovementCallbacks.h"
#include "cmn/ai/movement/RinkConstraint.h"
#include "cmn/ai/tuning/AITuning.h"

#include <gtest/gtest.h>

namespace {

class MovementCallbacksTest : public ::testing::Test {
protected:
    ~MovementCallbacksTest() override { ClearControlRecords(); }

    AITest::KeepGlobal<CAITuning> tuning_{g_aiTuning};
    AITest::Skater skater_{3};
};

}  // namespace

TEST_F(MovementCallbacksTest, TheTurningCallbackSnapsWithinFiveDegreesAndStepsByFiveBeyond)
{
    struct Case {
        float targetDegrees, facingDegrees, afterDegrees;
    };
    const Case cases[] = {
        {3.0f, 0.0f, 3.0f},     // snaps
        {30.0f, 0.0f, 5.0f},    // turns by the step
        {330.0f, 0.0f, 355.0f}, // the other way round
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.targetDegrees);
        const float target = c.targetDegrees * ZK::Math::kDegreesToRadians;
        skater_.PlacedBody().Place(0.0f, 0.0f, 0.0f, c.facingDegrees * ZK::Math::kDegreesToRadians);
        skater_.GetTactician()->SetTarget(1000.0f * std::sin(target), 0.0f, 1000.0f * std::cos(target), false);
        TurnTowardsTarget(&skater_);
        EXPECT_NEAR(skater_.GetBody()->GetFacing().Degrees(), c.afterDegrees, 1e-3f);
        EXPECT_EQ(skater_.GetBody()->GetSpeed(), 24.0f);
    }
}

TEST_F(MovementCallbacksTest, EachSlowDownUsesItsOwnFactor)
{
    g_aiTuning.slowDownFactor[0] = 0.5f;
    g_aiTuning.slowDownFactor[1] = 0.25f;
    g_aiTuning.slowDownFactor[2] = 0.75f;
    void (*const callbacks[])(tThinkingBiped*) = {SlowDownA, SlowDownB, SlowDownC};
    const float after[] = {4.0f, 2.0f, 6.0f};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        skater_.PlacedBody().SetSpeed(8.0f);
        callbacks[i](&skater_);
        EXPECT_EQ(skater_.GetBody()->GetSpeed(), after[i]);
    }
    EXPECT_EQ(skater_.PlacedBody().updates, 3);  // the constraint updates the body
}

TEST_F(MovementCallbacksTest, SpeedIsAddedOnlyNearATargetNotYetStarted)
{
    g_aiTuning.nearTargetSpeedAdd = 3.0f;
    CTactician* goal = skater_.GetTactician();
    skater_.PlacedBody().Place(0.0f, 0.0f, 0.0f);
    goal->SetTarget(0.0f, 0.0f, 2.0f, false);
    goal->SetSpeedScale(0.0f);
    AddSpeedNearTarget(&skater_);
    EXPECT_EQ(skater_.GetBody()->GetSpeed(), 3.0f);
    goal->SetSpeedScale(1.0f);
    AddSpeedNearTarget(&skater_);
    EXPECT_EQ(skater_.GetBody()->GetSpeed(), 3.0f);
    goal->SetSpeedScale(0.0f);
    goal->SetTarget(0.0f, 0.0f, 500.0f, false);
    AddSpeedNearTarget(&skater_);
    EXPECT_EQ(skater_.GetBody()->GetSpeed(), 3.0f);
}

TEST_F(MovementCallbacksTest, TheRinkHoldsPositionPlusReachInside)
{
    skater_.SetRadius(40.0f);
    const float halfWidth = g_rinkDimensions.xMax;
    struct Case {
        float x, z, heldX, heldZ;
    };
    const Case cases[] = {
        {halfWidth - 40.0f, 0.0f, halfWidth - 40.0f, 0.0f},  // exactly at the limit: not moved
        {halfWidth, -4790.0f, halfWidth - 40.0f, -4760.0f},
        {-halfWidth - 100.0f, 4800.0f, -(halfWidth - 40.0f), 4760.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
        skater_.PlacedBody().Place(c.x, 3.0f, c.z);
        ConstrainActorToRink(&skater_);
        EXPECT_EQ(skater_.GetBody()->GetPosition().x, c.heldX);
        EXPECT_EQ(skater_.GetBody()->GetPosition().z, c.heldZ);
        EXPECT_EQ(skater_.GetBody()->GetPosition().y, 3.0f);
    }
    skater_.GetControlRecord()->flags = kControlUnconstrained;
    skater_.PlacedBody().Place(halfWidth + 500.0f, 0.0f, 0.0f);
    ConstrainActorToRink(&skater_);
    EXPECT_EQ(skater_.GetBody()->GetPosition().x, halfWidth + 500.0f);
}
