// The movement callbacks and the rink constraint: the turning callback's
// 5-degree step and snap, the slow-downs, the speed added near a goal, and
// the clamp of position plus reach within the rink, and the callbacks that
// end a scripted move when its animation ends.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/arena/RinkZones.h"
#include "cmn/ai/control/PlayStateRecord.h"
#include "cmn/ai/movement/MovementCallbacks.h"
#include "cmn/ai/movement/RinkConstraint.h"
#include "cmn/ai/pairs/PairManager.h"
#include "cmn/ai/states/ActorState.h"
#include "cmn/ai/states/ActorStateMachine.h"
#include "cmn/ai/states/IdleRestart.h"
#include "cmn/ai/tuning/AITuning.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// The destructor clears the control records, because tests set flags, state, slot bytes and target
// on the skater's record.
class MovementCallbacksTest : public ::testing::Test {
protected:
    ~MovementCallbacksTest() override { ClearControlRecords(); }

    // Tests change tuning values such as the slow-down factors and end time; the original values
    // are put back afterwards.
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
        // Degrees become radians, and the target is placed 1000 units out with x from sin and z
        // from cos, so 0 degrees faces +z.
        const float target = c.targetDegrees * ZK::Math::kDegreesToRadians;
        skater_.PlacedBody().Place(0.0f, 0.0f, 0.0f, c.facingDegrees * ZK::Math::kDegreesToRadians);
        skater_.GetTactician()->SetTarget(1000.0f * std::sin(target), 0.0f, 1000.0f * std::cos(target), false);
        TurnTowardsTarget(&skater_);
        // Worked: 3 degrees lies within the 5-degree step, so the facing snaps to 3; 30 takes one
        // step to 5; 330 lies 30 the other way, so 0 minus 5 gives 355.
        EXPECT_NEAR(skater_.GetBody()->GetFacing().Degrees(), c.afterDegrees, 1e-3f);
        // Every case expects a speed of 24 afterwards.
        EXPECT_EQ(skater_.GetBody()->GetSpeed(), 24.0f);
    }
}

TEST_F(MovementCallbacksTest, EachSlowDownUsesItsOwnFactor)
{
    g_aiTuning.slowDownFactor[0] = 0.5f;
    g_aiTuning.slowDownFactor[1] = 0.25f;
    g_aiTuning.slowDownFactor[2] = 0.75f;
    void (*const callbacks[])(tThinkingBiped*) = {SlowDownA, SlowDownB, SlowDownC};
    // From speed 8, factors 0.5, 0.25 and 0.75 give 4, 2 and 6; A uses factor 0, B factor 1 and C
    // factor 2.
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
    // A speed scale of 0 marks a target not yet started; the body's speed goes from 0 to 3.
    goal->SetSpeedScale(0.0f);
    AddSpeedNearTarget(&skater_);
    EXPECT_EQ(skater_.GetBody()->GetSpeed(), 3.0f);
    goal->SetSpeedScale(1.0f);
    // With the scale at 1, nothing is added and the speed stays 3.
    AddSpeedNearTarget(&skater_);
    EXPECT_EQ(skater_.GetBody()->GetSpeed(), 3.0f);
    goal->SetSpeedScale(0.0f);
    goal->SetTarget(0.0f, 0.0f, 500.0f, false);
    // A target 500 units away is not near, so nothing is added.
    AddSpeedNearTarget(&skater_);
    EXPECT_EQ(skater_.GetBody()->GetSpeed(), 3.0f);
}

TEST_F(MovementCallbacksTest, TheRinkHoldsPositionPlusReachInside)
{
    // The radius is the reach: position plus 40 must stay inside the rink.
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
    // The unconstrained flag skips the clamp entirely, even 500 units outside.
    skater_.GetControlRecord()->flags = kControlUnconstrained;
    skater_.PlacedBody().Place(halfWidth + 500.0f, 0.0f, 0.0f);
    ConstrainActorToRink(&skater_);
    EXPECT_EQ(skater_.GetBody()->GetPosition().x, halfWidth + 500.0f);
}

TEST_F(MovementCallbacksTest, TheEndCallbacksActOnlyOnceTheAnimationEndsWithinTheEndTime)
{
    // The release callback works through g_pairManager, so the test installs a local manager and
    // restores the pointer afterwards.
    AITest::KeepGlobal<CPairManager*> pairPointer(g_pairManager);
    CPairManager pairs(CPairManager::kEntryCount, CPairManager::kRecordCount);
    g_pairManager = &pairs;
    AITest::AnimationController controller;
    skater_.SetAnimationController(&controller);
    // With an end time of 3 and a 40-frame animation, frame 36 leaves 4 frames, which is too many,
    // and frame 37 leaves 3, which is enough.
    g_aiTuning.animationEndTime = 3.0f;
    controller.Play({310, 0, 0, 0.0f, 0.0f, nullptr});
    controller.duration = 40.0f;
    PlayStateRecord* control = skater_.GetControlRecord();

    using Callback = void (*)(tThinkingBiped*);
    for (Callback callback : {&EndActionOnAnimationEnd, &EndActionAndStateOnAnimationEnd, &ReleasePairOnAnimationEnd,
                              &ClearControlOnAnimationEnd}) {
        controller.Play({310, 0, 0, 0.0f, 0.0f, nullptr});
        controller.frame = 36;  // 4 frames left
        control->flags = kControlScriptedAnimation;
        control->state = 9;
        callback(&skater_);
        EXPECT_EQ(controller.lastPlay.number, 310);  // not yet
        EXPECT_EQ(control->flags, kControlScriptedAnimation);
        controller.frame = 37;
        callback(&skater_);
        EXPECT_EQ(controller.lastPlay.number, kNeutralAnimation);  // back to idle off the ice
    }
    // After the four callbacks, the slot bytes hold 255 and the target is null.
    EXPECT_EQ(control->slotBytes[0], 255);
    EXPECT_EQ(control->slotBytes[1], 255);
    EXPECT_EQ(control->target, nullptr);

    // The two that end the action clear its flag; the second also the state.
    const auto endsWith = [&](Callback callback) {
        controller.Play({310, 0, 0, 0.0f, 0.0f, nullptr});
        controller.frame = 40;
        control->flags = kControlScriptedAnimation;
        control->state = 9;
        callback(&skater_);
        return std::pair{control->flags, control->state};
    };
    // The action-ending callback clears only the flags and keeps state 9; its sibling also zeroes
    // the state.
    EXPECT_EQ(endsWith(&EndActionOnAnimationEnd), (std::pair<std::uint8_t, std::int32_t>{0, 9}));
    EXPECT_EQ(endsWith(&EndActionAndStateOnAnimationEnd), (std::pair<std::uint8_t, std::int32_t>{0, 0}));

    // Releasing the pair takes an active pairing too and keeps the frames left.
    AITest::Skater partner(24);
    // ASSERT stops the test if the pairing fails, since the release check depends on it.
    ASSERT_TRUE(pairs.Pair(&skater_, &partner, 2, true, nullptr));
    controller.Play({310, 0, 0, 0.0f, 0.0f, nullptr});
    controller.frame = 38;
    ReleasePairOnAnimationEnd(&skater_);
    EXPECT_EQ(pairs.GetRecord(&skater_), nullptr);
    // At frame 38, 2 frames are left, within the end time, and those 2 become the state machine's
    // animation start time.
    EXPECT_EQ(skater_.GetStateMachine()->GetAnimStartTime(), 2.0f);
}

TEST_F(MovementCallbacksTest, TheMarksSetOneActorFlagEach)
{
    // Each mark sets only its own flag: B sets flag 1 and leaves flag 0 at 0.
    MarkActorFlagB(&skater_);
    EXPECT_EQ(skater_.GetActorFlag(0), 0);
    EXPECT_EQ(skater_.GetActorFlag(1), 1);
    MarkActorFlagA(&skater_);
    EXPECT_EQ(skater_.GetActorFlag(0), 1);
}
