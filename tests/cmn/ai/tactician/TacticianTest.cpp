// The movement-goal record: the target and its distance, the arrival radius
// and what is left beyond it, the phases read off the speed scale, the
// owner's energy fractions, the carrier and distance codes and the heading
// blend.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/actors/Coach.h"
#include "cmn/ai/states/ActorState.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/tactician/Tactician.h"
#include "cmn/ai/tuning/AITuning.h"

#include <gtest/gtest.h>

using ZK::Math::kPi;

namespace {

class IdleTestState : public CActorState {
public:
    IdleTestState() : CActorState(kIdleState) {}
};

// A stand-and-glide movement state whose animation choice is always 0.
class StandTestState : public CMovementState {
public:
    StandTestState() : CMovementState(kStandAndGlideState) {}
    std::int32_t ChooseAnimation(CActorStateMachine*) override { return 0; }
};

class TacticianTest : public ::testing::Test {
protected:
    TacticianTest()
    {
        // Arrival radii for modes 0 to 4, which the mode test turns into mode speeds.
        const float radii[5] = {12.5f, 9.5f, 7.5f, 2.5f, 4.5f};
        for (int i = 0; i < 5; ++i) g_aiTuning.arrivalRadius[i] = radii[i];
        g_aiPuck = &puck_;
        g_aiActorSlotTable[kPuckSlot] = &puck_;
        // Slot 3 points at skater_, so setting the puck's carrier slot to 3 makes this skater the
        // carrier.
        g_aiActorSlotTable[3] = &skater_;
    }
    ~TacticianTest() override
    {
        // The slot entries point at members and are cleared before those die.
        g_aiActorSlotTable[kPuckSlot] = nullptr;
        g_aiActorSlotTable[3] = nullptr;
    }

    AITest::KeepGlobal<CAITuning> tuning_{g_aiTuning};
    AITest::KeepGlobal<tPuck*> puckPointer_{g_aiPuck};
    AITest::KeepGlobal<std::int32_t> blend_{g_headingBlendMode};
    AITest::Puck puck_;
    AITest::Skater skater_{3};
    // Read from skater_ while the fixture is built, so it must stay declared after skater_:
    // members are built in declaration order.
    CTactician* goal_ = skater_.GetTactician();
};

}  // namespace

TEST_F(TacticianTest, ATargetKeepsItsPlanarDistanceAndTheOwnersProfile)
{
    // Skater at x 100, z 200; the target at 400, 600 is 300 by 400 away in the x-z plane, giving
    // 500. SetTarget returns the y it was given.
    skater_.PlacedBody().Place(100.0f, 50.0f, 200.0f);
    EXPECT_EQ(goal_->GetOwner(), &skater_);
    EXPECT_EQ(goal_->SetTarget(400.0f, 7.0f, 600.0f, false), 7.0f);
    EXPECT_FLOAT_EQ(goal_->GetDistance(), 500.0f);  // the heights do not count
    EXPECT_EQ(goal_->GetTarget().x, 400.0f);
    // Without the last flag the requested target is left untouched.
    EXPECT_EQ(goal_->GetRequestedTarget().x, 0.0f);
    EXPECT_FALSE(goal_->IsNotIdle());  // no states: the machine has none

    // With the flag set the requested target follows too; 260 - 200 gives 60.
    goal_->SetTarget(100.0f, 0.0f, 260.0f, true);
    EXPECT_FLOAT_EQ(goal_->GetDistance(), 60.0f);
    EXPECT_EQ(goal_->GetRequestedTarget().z, 260.0f);

    // Handles above 40 have no owner: no distance.
    tCoach coach(42);
    // Coach handle 42 lies past the players, so its tactician has no owner and its distance stays
    // 0.
    EXPECT_EQ(coach.GetTactician()->GetOwner(), nullptr);
    coach.GetTactician()->SetTarget(10.0f, 0.0f, 10.0f, false);
    EXPECT_EQ(coach.GetTactician()->GetDistance(), 0.0f);
}

TEST_F(TacticianTest, TheProfileFlagIsSetOutsideTheIdleState)
{
    const IdleTestState idle;
    const StandTestState standing;
    AITest::Skater skater(4);  // a machine starts standing
    skater.GetTactician()->SetTarget(0.0f, 0.0f, 0.0f, false);
    EXPECT_TRUE(skater.GetTactician()->IsNotIdle());
}

TEST_F(TacticianTest, TheArrivalRadiusOfEachModeAndWhatIsLeftBeyondIt)
{
    skater_.PlacedBody().Place(0.0f, 0.0f, 0.0f);
    goal_->SetTarget(0.0f, 0.0f, 700.0f, false);
    // Mode speeds are the radii times 48: 12.5, 9.5, 7.5, 2.5 and 4.5 give 600, 456, 360, 120 and
    // 216; modes 5 and -1 have no radius and give 0, so the whole 700 is left.
    const float expected[] = {600.0f, 456.0f, 360.0f, 120.0f, 216.0f, 0.0f, 0.0f};
    const std::int32_t modes[] = {0, 1, 2, 3, 4, 5, -1};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(modes[i]);
        goal_->SetArrivalMode(modes[i]);
        EXPECT_FLOAT_EQ(goal_->GetModeSpeed(), expected[i]);
        EXPECT_FLOAT_EQ(goal_->GetSpeedExcess(), 700.0f - expected[i]);
    }
    goal_->SetTarget(0.0f, 0.0f, 500.0f, false);
    goal_->SetArrivalMode(0);
    // 500 is inside the 600 radius, so nothing is left and the target counts as near.
    EXPECT_EQ(goal_->GetSpeedExcess(), 0.0f);  // inside the radius
    EXPECT_TRUE(MoveGoal::IsNearTarget(goal_));
    // 604 leaves 4 beyond the radius, already too much to be near.
    goal_->SetTarget(0.0f, 0.0f, 604.0f, false);
    EXPECT_FALSE(MoveGoal::IsNearTarget(goal_));  // exactly 4 left
}

TEST_F(TacticianTest, ADeepTargetIsNotNearWhileTheSkaterIsBetweenTheBlueLines)
{
    AITest::Net positive(45, 4166.0f);
    // Only a net at the positive end, z 4166, is given.
    skater_.SetNets(&positive, nullptr);
    skater_.PlacedBody().Place(0.0f, 0.0f, 1300.0f);
    goal_->SetArrivalMode(0);
    goal_->SetTarget(0.0f, 0.0f, 1400.0f, false);  // 100 away, well within 600
    EXPECT_FALSE(MoveGoal::IsNearTarget(goal_));
    skater_.PlacedBody().Place(0.0f, 0.0f, 1330.0f);
    goal_->SetTarget(0.0f, 0.0f, 1400.0f, false);
    EXPECT_TRUE(MoveGoal::IsNearTarget(goal_));  // past the blue line itself
    skater_.PlacedBody().Place(0.0f, 0.0f, -1300.0f);
    goal_->SetTarget(0.0f, 0.0f, -1400.0f, false);
    EXPECT_TRUE(MoveGoal::IsNearTarget(goal_));  // the end of its own net
}

TEST_F(TacticianTest, ThePhasesOfAMoveReadOffTheSpeedScale)
{
    struct Case {
        float progress;
        bool notStarted, early, late, final, pastEnd;
    };
    // Progress at or below 0 is not started, 0.5 to 0.7 early, 0.8 and 0.9 late, exactly 1 final
    // and anything above 1 past the end; each value falls in one phase only.
    const Case cases[] = {
        {-0.5f, true, false, false, false, false}, {0.0f, true, false, false, false, false},
        {0.5f, false, true, false, false, false},  {0.7f, false, true, false, false, false},
        {0.8f, false, false, true, false, false},  {0.9f, false, false, true, false, false},
        {1.0f, false, false, false, true, false},  {1.01f, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        goal_->SetSpeedScale(c.progress);
        EXPECT_EQ(goal_->IsNotStarted(), c.notStarted);
        EXPECT_EQ(goal_->IsInEarlyPhase(), c.early);
        EXPECT_EQ(goal_->IsInLatePhase(), c.late);
        EXPECT_EQ(goal_->IsInFinalPhase(), c.final);
        EXPECT_EQ(goal_->IsPastEnd(), c.pastEnd);
    }
}

TEST_F(TacticianTest, AMoveIsPendingOnlyWhenStoppedForMoreThanOneFrame)
{
    // With the scale at 0, one stopped frame is not pending but two are; any positive scale ends
    // it.
    goal_->SetSpeedScale(0.0f);
    goal_->SetStoppedCount(1);
    EXPECT_FALSE(goal_->IsNotStartedOrPending());
    goal_->SetStoppedCount(2);
    EXPECT_TRUE(goal_->IsNotStartedOrPending());
    goal_->SetSpeedScale(0.1f);
    EXPECT_FALSE(goal_->IsNotStartedOrPending());
}

TEST_F(TacticianTest, TheOwnersEnergyAndTheSpecialSpeedFactor)
{
    skater_.SetEnergy(60.0f);
    skater_.SetEnergyReserve(6.0f);
    // Energy 60 gives a fraction of 0.6, and a reserve of 6 gives 0.4.
    EXPECT_FLOAT_EQ(goal_->GetEnergyFraction(), 0.6f);
    EXPECT_FLOAT_EQ(GetEnergyReserveFraction(goal_), 0.4f);

    // Above a scale of 1.2 the tuned special factor applies; at 1.2 itself the factor is 1.
    g_aiTuning.specialSpeedFactor = 1.35f;
    goal_->SetSpeedScale(1.21f);
    EXPECT_EQ(GetSpeedFactorFor(goal_), 1.35f);
    goal_->SetSpeedScale(1.2f);
    EXPECT_EQ(GetSpeedFactorFor(goal_), 1.0f);
}

TEST_F(TacticianTest, TheCarrierAndDistanceCodes)
{
    puck_.SetCarrierSlot(-1);
    // With no carrier the codes are 2 and 1; with the owner, at slot 3, as carrier they swap.
    EXPECT_EQ(SideOfCarrier(goal_), 2);
    EXPECT_EQ(SideOfCarrierInverse(goal_), 1);
    puck_.SetCarrierSlot(3);
    EXPECT_EQ(SideOfCarrier(goal_), 1);
    EXPECT_EQ(SideOfCarrierInverse(goal_), 2);

    skater_.PlacedBody().Place(0.0f, 0.0f, 0.0f);
    goal_->SetTarget(48.0f, 0.0f, 0.0f, false);
    // 48 away gives 2 and 49 gives 1, so the step lies between them.
    EXPECT_EQ(IsFarEnough(goal_), 2);
    goal_->SetTarget(49.0f, 0.0f, 0.0f, false);
    EXPECT_EQ(IsFarEnough(goal_), 1);
}

TEST_F(TacticianTest, TheHeadingBlendByMode)
{
    skater_.PlacedBody().Place(0.0f, 0.0f, 0.0f, 0.1f);
    // Facing 0.1 and motion heading 1.0 differ so each mode's pick can be told apart.
    skater_.PlacedBody().SetHeading(1.0f);
    goal_->SetTarget(-1000.0f, 0.0f, 0.0f, false);  // heading 3 pi / 2
    skater_.PlacedBody().SetMotion(0.05f);           // nearly stopped: the facing counts
    g_headingBlendMode = 0;
    // Mode 0 takes the heading to the target.
    EXPECT_FLOAT_EQ(BlendHeading(goal_), 1.5f * kPi);
    g_headingBlendMode = 1;
    // Halfway from 0.1 along the shorter arc to 3 pi / 2.
    EXPECT_NEAR(BlendHeading(goal_), WrapAngle(0.1f - 0.5f * (0.5f * kPi + 0.1f)), 1e-5f);
    // Mode 2 takes the facing while nearly stopped, and the motion heading once moving at 5.
    g_headingBlendMode = 2;
    EXPECT_FLOAT_EQ(BlendHeading(goal_), 0.1f);
    skater_.PlacedBody().SetMotion(5.0f);  // moving: its motion heading
    EXPECT_FLOAT_EQ(BlendHeading(goal_), 1.0f);

    // A target within 48 on both axes gives the facing.
    g_headingBlendMode = 0;
    goal_->SetTarget(40.0f, 0.0f, -48.0f, false);
    EXPECT_FLOAT_EQ(BlendHeading(goal_), 0.1f);
}
