// The per-frame movement callbacks of animated moves: gliding with the
// body's turn, timed and scaled moves ending on their frames, braking and
// coasting, the pivot towards the puck and its turn limit, steering at a
// target, the stop sequences, and the clamp of a prediction to the rink.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/arena/RinkZones.h"
#include "cmn/ai/bodies/SkelTrajectory.h"
#include "cmn/ai/control/PlayStateRecord.h"
#include "cmn/ai/movement/MovementCallbacks.h"
#include "cmn/ai/movement/RinkConstraint.h"
#include "cmn/ai/skaterplay/PendingMove.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/tuning/AITuning.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// An animation whose length the test sets, with its root motion.
class TimedAnimation : public AITest::AnimationController {
public:
    // A 30-frame length: frame 26 leaves four frames and frame 27 leaves three.
    TimedAnimation() { duration = 30.0f; }
    // Returns a pointer to the test's distance, so the root motion can be set per case.
    const float* GetDistanceRef() const override { return &distance; }
    // Keeps the rate the code under test sets.
    void SetRate(float r) override { rate = r; }

    float distance = 0.0f;
    float rate = 0.0f;
};

// A skater whose body is a skeleton body, as the game's skaters have.
class SkelBodySkater : public AITest::Skater {
public:
    // The skeleton body replaces the base body, so GetBody answers the CSkelTrajectory, and the
    // timed animation is attached.
    explicit SkelBodySkater(std::uint8_t slot, std::int32_t role = 0) : AITest::Skater(slot, role), skeleton(slot, this, 1.0f)
    {
        body_ = &skeleton;
        SetAnimationController(&animation);
    }
    // The stop-sequence test uses -1 for a computer-controlled skater and 0 for a
    // person-controlled one.
    void SetController(std::int8_t index) { controllerIndex_ = index; }

    CSkelTrajectory skeleton;
    TimedAnimation animation;
};

class MovementStepsTest : public ::testing::Test {
protected:
    // Pending moves are cleared so none leak in from an earlier test; the tuning values below feed
    // the worked numbers in the tests.
    MovementStepsTest()
    {
        ClearPendingMoves();
        g_aiTuning.moveEndLeadTime = 3.0f;
        g_aiTuning.brakeLimitMargin = 2.0f;
        g_aiTuning.speedDecayFactor = 0.5f;
        g_aiTuning.pivotRateDegrees = 4.0f;
        g_aiTuning.defaultGlideSpeed = 7.0f;
        skater_.skeleton.SetFrom({0.0f, 0.0f, 0.0f});
    }
    // g_aiPuck is reset because tests point it at a local puck that goes out of scope.
    ~MovementStepsTest() override
    {
        ClearControlRecords();
        ClearPendingMoves();
        g_aiPuck = nullptr;
    }

    void StartTurn(float rateDegrees, float speed)
    {
        skater_.skeleton.SetTurnActive(true);
        skater_.skeleton.SetTurnRate(CAngle::FromDegrees(rateDegrees));
        skater_.skeleton.SetTurnSpeed(speed);
    }
    float FacingDegrees() const { return skater_.GetBody()->GetFacing().Degrees(); }
    PlayStateRecord* Control() { return skater_.GetControlRecord(); }
    // A skater's pending move; a goalie has none.
    PendingMove* Move() { return GetPendingMove(&skater_); }

    AITest::KeepGlobal<CAITuning> tuning_{g_aiTuning};
    SkelBodySkater skater_{3};
};

TEST_F(MovementStepsTest, GlidingTakesTheRootMotionAndStepsTheTurnUnlessTheHeadingIsFrozen)
{
    skater_.animation.distance = 6.0f;
    skater_.skeleton.SetSpeedScale(0.5f);
    StartTurn(10.0f, 12.0f);
    // Worked: root distance 6 times speed scale 0.5 gives an animated speed of 3; the turn steps
    // the facing by its 10-degree rate and sets the speed to the turn speed 12.
    GlideStep(&skater_);
    EXPECT_TRUE(skater_.skeleton.IsRootMotionActive());
    EXPECT_EQ(skater_.skeleton.GetAnimatedSpeed(), 3.0f);
    EXPECT_NEAR(FacingDegrees(), 10.0f, 1e-4f);
    EXPECT_EQ(skater_.GetBody()->GetSpeed(), 12.0f);

    // With the heading frozen, the glide does not step the turn again, so the facing stays at 10.
    Control()->flags = kControlHeadingFrozen;
    GlideStep(&skater_);
    EXPECT_NEAR(FacingDegrees(), 10.0f, 1e-4f);
}

TEST_F(MovementStepsTest, ATimedMoveEndsOnItsEndFrameAndTurnsOnlyPastItsBlend)
{
    // End frame 20, no flags, blend 8: the turn applies only on frames past 8, and frame 20 ends
    // the move.
    StartTurn(10.0f, 12.0f);
    *Move() = PendingMove{20, 0, 8.0f};
    Control()->flags = kControlScriptedAnimation;
    skater_.animation.frame = 8;
    TimedMoveStep(&skater_);
    EXPECT_NEAR(FacingDegrees(), 0.0f, 1e-4f);  // not past the blend yet
    skater_.animation.frame = 9;
    TimedMoveStep(&skater_);
    EXPECT_NEAR(FacingDegrees(), 10.0f, 1e-4f);
    skater_.animation.frame = 20;
    TimedMoveStep(&skater_);
    EXPECT_NEAR(FacingDegrees(), 10.0f, 1e-4f);  // ended: nothing more
    EXPECT_EQ(Control()->flags & kControlScriptedAnimation, 0);
    // Ending the move clears the scripted flag and sets the end frame to -1.
    EXPECT_EQ(Move()->endFrame, -1);
}

TEST_F(MovementStepsTest, AScaledMoveTakesTheActorsSizeAndEndsWithinTheLeadTime)
{
    skater_.SetSizeFactor(1.25f);
    skater_.animation.listNumber = 300;
    skater_.animation.distance = 4.0f;
    Control()->flags = kControlScriptedAnimation;
    skater_.animation.frame = 26;  // four frames left
    ScaledMoveStep(&skater_);
    // Worked: size factor 1.25 times root distance 4 gives 5, and the speed scale is set to 1.
    EXPECT_EQ(skater_.skeleton.GetAnimatedSpeed(), 5.0f);
    EXPECT_EQ(skater_.skeleton.GetSpeedScale(), 1.0f);
    EXPECT_NE(Control()->flags & kControlScriptedAnimation, 0);
    skater_.animation.frame = 27;
    ScaledMoveStep(&skater_);
    // Frame 27 leaves three frames, within the lead time of 3, so the scripted flag is cleared.
    EXPECT_EQ(Control()->flags & kControlScriptedAnimation, 0);
}

TEST_F(MovementStepsTest, BrakingTurnsWhenSlowAndDecaysWhenFast)
{
    // Brake limit 10 plus margin 2 makes 12 the dividing speed.
    skater_.skeleton.SetBrakeLimit(10.0f);
    StartTurn(10.0f, 3.0f);
    struct Case {
        float speed, after, facing;
    };
    const Case cases[] = {
        {11.9f, 3.0f, 10.0f},  // below limit + margin: the turn steps
        {12.0f, 6.0f, 10.0f},  // at it: the facing turns, the speed decays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        skater_.skeleton.SetFacing(kZeroAngle);
        skater_.skeleton.SetSpeed(c.speed);
        BrakeStep(&skater_);
        // Below 12 the speed is set to the turn speed 3; at 12 it decays by factor 0.5 to 6; in
        // both cases the facing turns by 10.
        EXPECT_FLOAT_EQ(skater_.GetBody()->GetSpeed(), c.after);
        EXPECT_NEAR(FacingDegrees(), c.facing, 1e-4f);
    }
    skater_.skeleton.SetSpeed(8.0f);
    // A coast halves 8 to 4 with the same decay factor.
    CoastStep(&skater_);
    EXPECT_EQ(skater_.GetBody()->GetSpeed(), 4.0f);
}

TEST_F(MovementStepsTest, ThePivotTurnsTowardsThePuckByAtMostItsRate)
{
    AITest::Puck puck;
    g_aiPuck = &puck;
    struct Case {
        const char* what;
        float puckDegrees;
        std::int32_t frame;
        float facing;
    };
    const Case cases[] = {
        {"within the rate", 3.0f, 10, 3.0f},
        {"to the right", 90.0f, 10, 4.0f},
        {"to the left", 300.0f, 10, 356.0f},
        {"straight behind", 180.0f, 10, 356.0f},
        {"early in the animation, five times the rate", 90.0f, 4, 20.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float h = c.puckDegrees * ZK::Math::kDegreesToRadians;
        puck.PlacedBody().Place(1000.0f * std::sin(h), 0.0f, 1000.0f * std::cos(h));
        skater_.skeleton.SetFacing(kZeroAngle);
        skater_.skeleton.SetSpeed(9.0f);
        skater_.animation.frame = c.frame;
        PivotToPuckStep(&skater_);
        // With a rate of 4 degrees, a puck at 3 degrees is reached exactly, 90 gives 4, and 300 or
        // straight behind give 356; the early frame 4 allows five times the rate, that is 20.
        EXPECT_NEAR(FacingDegrees(), c.facing, 1e-3f);
        // The pivot always stops the body.
        EXPECT_EQ(skater_.GetBody()->GetSpeed(), 0.0f);
    }
}

TEST_F(MovementStepsTest, SteeringFollowsTheAnimationThenTurnsAtTheTarget)
{
    CTactician* goal = skater_.GetTactician();
    goal->SetTarget(1000.0f, 0.0f, 0.0f, false);  // at 90 degrees
    *Move() = PendingMove{40, 0, 10.0f};
    StartTurn(10.0f, 12.0f);
    skater_.skeleton.SetSpeed(20.0f);

    skater_.animation.frame = 10;  // before blend + 0.5: the animation's motion only
    SteerToTargetStep(&skater_);
    // Frame 10 is not past blend plus 0.5, that is 10.5, so the facing stays at 0.
    EXPECT_NEAR(FacingDegrees(), 0.0f, 1e-4f);

    skater_.animation.frame = 11;  // towards the target by 5 degrees
    SteerToTargetStep(&skater_);
    // The steer turns towards the target by 5 degrees, not by the turn's 10-degree rate, and the
    // heading follows.
    EXPECT_NEAR(FacingDegrees(), 5.0f, 1e-4f);
    EXPECT_NEAR(skater_.GetBody()->GetHeading().Degrees(), 5.0f, 1e-4f);

    // A carrier whose move lets it steer takes the turn instead.
    AITest::Puck puck;
    // Carrier slot 3 is the skater's own slot, so with the flag set it counts as the carrier and
    // takes the 10-degree turn: 5 becomes 15.
    puck.SetCarrierSlot(3);
    g_aiPuck = &puck;
    Move()->flags = kPendingMoveCarrierSteers;
    SteerToTargetStep(&skater_);
    EXPECT_NEAR(FacingDegrees(), 15.0f, 1e-4f);
    Move()->flags = 0;

    // A reached target whose move is over: the default glide.
    goal->SetTarget(0.0f, 0.0f, 1.0f, false);
    // A target 1 unit away counts as reached; the speed scale of 1.5 is not applied, and the speed
    // becomes the default glide speed of 7.
    goal->SetSpeedScale(1.5f);
    SteerToTargetStep(&skater_);
    EXPECT_EQ(skater_.GetBody()->GetSpeed(), 7.0f);

    // The end frame past blend + 1 ends the move.
    Control()->flags = kControlScriptedAnimation;
    // Frame 40 reaches the end frame and is past blend plus 1, so the move ends.
    skater_.animation.frame = 40;
    SteerToTargetStep(&skater_);
    EXPECT_EQ(Control()->flags & kControlScriptedAnimation, 0);
    EXPECT_EQ(Move()->endFrame, -1);
}

TEST_F(MovementStepsTest, StopSequences)
{
    struct Case {
        const char* what;
        bool computer;
        std::int32_t playing;
        std::int32_t frame;  // of 30
        bool slow;
        std::int32_t next;   // -1: nothing started
        bool ends;
    };
    const Case cases[] = {
        {"a person's stop loops", false, 244, 27, false, 244, false},
        {"a person's stop not near its end", false, 248, 26, false, -1, false},
        {"a person's stop moves on", false, 248, 27, false, 249, false},
        {"a person's stop from its second animation", false, 283, 27, false, 283, false},
        {"a person's unknown animation", false, 500, 27, false, 286, false},
        {"a person's finished loop", false, 250, 29, false, -1, false},
        {"a computer's first stop hands over late", true, 244, 15, false, 247, false},
        {"a computer's first stop not yet", true, 244, 14, false, -1, false},
        {"a computer's slow stop finishes", true, 279, 0, true, 281, false},
        {"a computer's fast stop goes on", true, 279, 0, false, -1, false},
        {"a computer's second animation at its end", true, 287, 27, false, 288, false},
        {"a computer's finishing animation ends", true, 250, 27, false, -1, true},
        {"a computer's finishing animation still plays", true, 247, 20, false, -1, false},
    };
    // Brake limit 10 divides the slow case at speed 1 from the fast case at 50.
    skater_.skeleton.SetBrakeLimit(10.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        skater_.SetController(c.computer ? -1 : 0);
        skater_.animation.listNumber = c.playing;
        skater_.animation.frame = c.frame;
        skater_.skeleton.SetSpeed(c.slow ? 1.0f : 50.0f);
        // The motion callback is reset to IdleStep each time, so the check below shows what the
        // step itself installed.
        skater_.GetStateMachine()->SetMotionCallback(IdleStep);
        Control()->flags = kControlScriptedAnimation;
        Control()->state = 3;
        StopSequenceStep(&skater_);
        if (c.next >= 0) {
            EXPECT_EQ(skater_.animation.listNumber, c.next);
            // Each newly started animation brakes for a computer and coasts for a person, sets
            // state 8 and keeps the scripted flag.
            EXPECT_EQ(skater_.GetStateMachine()->GetMotionCallback(), c.computer ? BrakeStep : CoastStep);
            EXPECT_EQ(Control()->state, 8);
            EXPECT_NE(Control()->flags & kControlScriptedAnimation, 0);
        } else {
            EXPECT_EQ(skater_.animation.listNumber, c.playing);
        }
        if (c.ends) {
            EXPECT_EQ(Control()->state, 0);
            EXPECT_EQ(Control()->flags & kControlScriptedAnimation, 0);
            EXPECT_EQ(skater_.GetStateMachine()->GetMotionCallback(), nullptr);
        }
        if (c.next < 0 && !c.ends) {
            // When nothing starts and nothing ends, state 3 is left as it was.
            EXPECT_EQ(Control()->state, 3);
        }
    }
}

TEST_F(MovementStepsTest, TheEndOfAMoveClearsItAndAnswersTheKind)
{
    *Move() = PendingMove{12, kPendingMoveCarrierSteers, 3.0f};
    Control()->flags = kControlScriptedAnimation | kControlHeadingFrozen;
    skater_.GetStateMachine()->SetMotionCallback(GlideStep);
    // The reset clears only the scripted flag, keeping heading-frozen, drops the motion callback,
    // resets the pending move, and answers the actor's kind.
    EXPECT_EQ(ResetActorControl(&skater_), kActorKindSkater);
    EXPECT_EQ(Control()->flags, kControlHeadingFrozen);
    EXPECT_EQ(skater_.GetStateMachine()->GetMotionCallback(), nullptr);
    EXPECT_EQ(Move()->endFrame, -1);
    EXPECT_EQ(Move()->flags, 0);
    // Only skaters have a pending move.
    AITest::Skater goalie(19, 0, kActorKindGoalie);
    // A goalie has no pending move, yet the reset still answers its kind.
    EXPECT_EQ(GetPendingMove(&goalie), nullptr);
    EXPECT_EQ(ResetActorControl(&goalie), kActorKindGoalie);
}

TEST_F(MovementStepsTest, APredictionIsHeldInsideTheRinkWithoutReach)
{
    AITest::Skater other(5);
    other.PlacedBody().Place(g_rinkDimensions.xMax - 10.0f, 0.0f, 4790.0f);
    other.PlacedBody().SetHeading(kAngle45Degrees);
    other.PlacedBody().SetSpeed(20.0f);
    CAIPrediction prediction{&other, 0, {}};
    // A skater near the corner heading 45 degrees moves up in both x and z; the expected point is
    // clamped to exactly xMax and 4800, with no reach subtracted, unlike the rink constraint.
    const ZK::Math::Vector3 p = ClampPredictionToRink(&prediction, 2.0f);
    EXPECT_EQ(p.x, g_rinkDimensions.xMax);
    EXPECT_EQ(p.z, 4800.0f);
    const ZK::Math::Vector3 near = ClampPredictionToRink(&prediction, 0.0f);
    // With a time of 0 the prediction stays at z 4790, inside the rink.
    EXPECT_EQ(near.z, 4790.0f);
}

}  // namespace
