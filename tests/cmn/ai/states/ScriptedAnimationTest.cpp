// Scripted animations of the thinking actors: the start that puts the state
// machine into its idle state and plays through the controller, the end and
// time-left tests, the idle loop, the return to idle at the end of a move (at
// once, within the blend time of its end, or at the shot's idle event) and of a
// two-player animation, the turning flag of the states, and the pending
// action a player may start.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/actors/ActorConditions.h"
#include "cmn/ai/control/PlayStateRecord.h"
#include "cmn/ai/movement/MovementCallbacks.h"
#include "cmn/ai/pairs/PairManager.h"
#include "cmn/ai/puck/PuckReception.h"
#include "cmn/ai/states/ActorAnimationStart.h"
#include "cmn/ai/states/ActorState.h"
#include "cmn/ai/states/ActorStateMachine.h"
#include "cmn/ai/states/IdleRestart.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/tables/OnIceSkater.h"
#include "cmn/ai/team/TeamAI.h"
#include "cmn/ai/twoplayeranim/TwoPlayerAnim.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Collects, in call order, the names pushed by the two callbacks below, so a test can check which
// ran and in which order; the fixture constructor empties it before each test.
std::vector<const char*> g_scriptedCalls;

void RecordUpdate(tThinkingBiped*) { g_scriptedCalls.push_back("update"); }
void RecordMotion(tThinkingBiped*) { g_scriptedCalls.push_back("motion"); }

// A bare CActorState with a chosen index; the tests compare the machine's current and previous
// states against these instances' addresses and read the flag each index gives.
class ScriptedTestState : public CActorState {
public:
    explicit ScriptedTestState(ActorStateIndex index) : CActorState(index) {}
};

class ScriptedAnimationTest : public ::testing::Test {
protected:
    ScriptedAnimationTest()
    {
        // Every test starts with no recorded callbacks, this fixture's pair manager and puck
        // installed as the globals, an empty puck reception and cleared control records, so
        // nothing left by an earlier test leaks in.
        g_scriptedCalls.clear();
        g_pairManager = &pairs_;
        g_aiPuck = &puck_;
        g_puckReception.Clear();
        ClearControlRecords();
        skater_.SetAnimationController(&controller_);
    }
    ~ScriptedAnimationTest() override
    {
        // PutOnIce points entry 0 at onIce_, a member that dies with the fixture, so the entry is
        // cleared before it would be left pointing at it.
        g_onIceSkaterTable[0] = nullptr;
        ClearControlRecords();
    }
    // The skater holds on-ice record 0.
    void PutOnIce()
    {
        g_onIceSkaterTable[0] = &onIce_;
        onIce_.SetActor(&skater_);
        skater_.SetOnIceIndex(0);
    }

    AITest::KeepGlobal<CPairManager*> pairPointer_{g_pairManager};
    AITest::KeepGlobal<tPuck*> puckPointer_{g_aiPuck};
    AITest::KeepGlobal<CPuckReception> reception_{g_puckReception};
    // Built with the manager's own entry and record counts; the tests link slot 3, which is
    // skater_, to slot 24.
    CPairManager pairs_{CPairManager::kEntryCount, CPairManager::kRecordCount};
    // Members are built in declaration order, so these states exist before skater_ below, whose
    // machine the tests expect to start in glide_.
    ScriptedTestState idle_{kIdleState};
    ScriptedTestState glide_{kStandAndGlideState};
    ScriptedTestState stance_{kGoalieStanceState};
    AITest::Puck puck_;
    AITest::AnimationController controller_;
    // Slot 3: the pending-action test sets the puck carrier to 3 to make this skater the carrier.
    AITest::Skater skater_{3};
    OnIceSkater onIce_;
};

}  // namespace

TEST_F(ScriptedAnimationTest, AStartPutsTheMachineInIdleAndPlaysThroughTheController)
{
    CActorStateMachine* machine = skater_.GetStateMachine();
    ASSERT_EQ(machine->GetCurrentState(), &glide_);
    // Arguments are animation 310, play flags 2, rate 0.5, start frame 4 and blend 7, then the
    // motion and update callbacks; the checks below show where each lands on the controller.
    StartActorAnimation(&skater_, 310, 2, 0.5f, 4.0f, 7.0f, &RecordMotion, &RecordUpdate);
    EXPECT_EQ(machine->GetCurrentState(), &idle_);
    // The state that was left is kept as the previous state.
    EXPECT_EQ(machine->GetPreviousState(), &glide_);
    EXPECT_EQ(controller_.lastPlay.number, 310);
    EXPECT_EQ(controller_.lastPlay.flags, 2);
    EXPECT_EQ(controller_.lastPlay.startFrame, 4.0f);
    EXPECT_EQ(controller_.lastPlay.blend, 7.0f);
    EXPECT_EQ(controller_.rate, 0.5f);

    // The idle state watches, then moves, every tick.
    machine->CallStateSlot5();
    // The update callback runs before the motion callback.
    EXPECT_EQ(g_scriptedCalls, (std::vector<const char*>{"update", "motion"}));

    // The member form blends over the scripted blend time; a second start
    // keeps the state left first.
    skater_.StartAnimation(526, 9, nullptr, &RecordMotion, 1.0f, 0.0f);
    // The controller receives kScriptedBlendTime, and because the machine is already in idle the
    // previous state is still glide_ rather than idle_.
    EXPECT_EQ(controller_.lastPlay.blend, tThinkingBiped::kScriptedBlendTime);
    EXPECT_EQ(machine->GetPreviousState(), &glide_);
    EXPECT_EQ(machine->GetFinishCallback(), nullptr);
}

TEST_F(ScriptedAnimationTest, TheEndFlagAndTheTimeLeftComeFromTheController)
{
    AITest::Skater idle(4);
    EXPECT_FALSE(idle.GetAnimationFlag());  // no controller
    EXPECT_FALSE(skater_.AnimationEndsWithin(1000.0f));  // nothing plays

    // Duration 40 at frame 37 leaves 40 - 37 = 3 frames.
    controller_.Play({310, 0, 0, 0.0f, 0.0f, nullptr});
    controller_.duration = 40.0f;
    controller_.frame = 37;
    EXPECT_EQ(skater_.GetAnimationTimeLeft(), 3.0f);
    // The check is inclusive: 3 frames left ends within 3 but not within 2.9.
    EXPECT_TRUE(skater_.AnimationEndsWithin(3.0f));
    EXPECT_FALSE(skater_.AnimationEndsWithin(2.9f));
    EXPECT_FALSE(skater_.GetAnimationFlag());
    // With frames still left the flag stays false until the controller's end-reached flag is set.
    controller_.SetFlags(PlayerAnimationInterface::kFlagEndReached);
    EXPECT_TRUE(skater_.GetAnimationFlag());
}

TEST_F(ScriptedAnimationTest, TheIdleLoopRestartsOnlyAtTheEnd)
{
    PlayStateRecord* control = skater_.GetControlRecord();
    // Before the end is reached the loop callback plays nothing.
    LoopAnimationCallback(&skater_);
    EXPECT_EQ(controller_.plays, 0);

    controller_.SetFlags(PlayerAnimationInterface::kFlagEndReached);
    // At the end it plays the idle loop once, stays installed as the machine's motion callback and
    // marks the control record as scripted.
    LoopAnimationCallback(&skater_);
    EXPECT_EQ(controller_.plays, 1);
    EXPECT_EQ(controller_.lastPlay.number, kIdleLoopAnimation);
    EXPECT_EQ(controller_.lastPlay.flags, kIdleLoopPlayMode);
    EXPECT_EQ(skater_.GetStateMachine()->GetMotionCallback(), &LoopAnimationCallback);
    EXPECT_NE(control->flags & kControlScriptedAnimation, 0);
}

TEST_F(ScriptedAnimationTest, AnActorOnTheIceRestartsItsIdleStateAndAnyOtherPlaysTheNeutralAnimation)
{
    PlayStateRecord* control = skater_.GetControlRecord();
    // Busy and carrier-move are set so the reset can be seen to clear them while the scripted flag
    // stays.
    control->flags = kControlBusy | kControlCarrierMove | kControlScriptedAnimation;
    // A pairing of slot 3 with slot 24 that is never begun, so it stays inactive.
    ASSERT_NE(pairs_.LinkPair(3, 24), nullptr);

    // Off the ice the reset returns the actor's kind and plays the neutral animation with a blend
    // of 1.
    EXPECT_EQ(ResetActorToIdle(&skater_), kActorKindSkater);  // off the ice
    EXPECT_EQ(controller_.lastPlay.number, kNeutralAnimation);
    EXPECT_EQ(controller_.lastPlay.flags, kNeutralPlayMode);
    EXPECT_EQ(controller_.lastPlay.blend, 1.0f);
    // Both per-play bytes end at 1.
    EXPECT_EQ(skater_.GetPerPlayByteBefore(), 1);
    EXPECT_EQ(skater_.GetPerPlayByteAfter(), 1);
    EXPECT_EQ(control->flags, kControlScriptedAnimation);
    EXPECT_EQ(pairs_.GetRecord(&skater_), nullptr);  // an inactive pairing goes

    PutOnIce();
    // The play count is zeroed so the next check sees only what this reset plays.
    controller_.plays = 0;
    // On the ice nothing plays: a skater's machine goes back to stand-and-glide, and below a
    // goalie's goes to goalie stance.
    ResetActorToIdle(&skater_);
    EXPECT_EQ(controller_.plays, 0);
    EXPECT_EQ(skater_.GetStateMachine()->GetCurrentState(), &glide_);

    // Slot 18 with kind goalie; it shares on-ice index 0, which PutOnIce has filled.
    AITest::Skater goalie(18, 0, kActorKindGoalie);
    goalie.SetOnIceIndex(0);
    ResetActorToIdle(&goalie);
    EXPECT_EQ(goalie.GetStateMachine()->GetCurrentState(), &stance_);
}

TEST_F(ScriptedAnimationTest, AMoveReturnsToIdleOnlyWithinTheBlendTimeOfItsEnd)
{
    PlayStateRecord* control = skater_.GetControlRecord();
    controller_.Play({310, 0, 0, 0.0f, 0.0f, nullptr});
    controller_.duration = 40.0f;
    // Duration 40 at frame 36 leaves 4 frames, too many, so nothing changes; at frame 37, 3 are
    // left and the move returns to idle, clearing the control flags and playing the neutral
    // animation.
    controller_.frame = 36;
    control->flags = kControlBusy;
    ResetActorToIdleWhenAnimationEnds(&skater_);
    EXPECT_EQ(control->flags, kControlBusy);  // four frames left
    controller_.frame = 37;
    ResetActorToIdleWhenAnimationEnds(&skater_);
    EXPECT_EQ(control->flags, 0);
    EXPECT_EQ(controller_.lastPlay.number, kNeutralAnimation);
}

TEST_F(ScriptedAnimationTest, EndingATwoPlayerAnimationReleasesThePairAndFinishesBothMoves)
{
    PutOnIce();
    AITest::Skater victim(24);
    const TwoPlayerAnimEntry entry{310, 311, 45.0f, 0.0f, 12.0f, 20.0f};
    // Begin links skater_ and victim as a pair, so the pair-record checks below have something to
    // find.
    ASSERT_TRUE(BeginTwoPlayerAnim(&skater_, &victim, 2, &entry));
    // An active pairing survives the idle restart of a finished move alone.
    FinishActorMove(&victim);
    EXPECT_NE(pairs_.GetRecord(&skater_), nullptr);

    // Ending clears both actors' pair records, marks the on-ice record's move finished, returns
    // skater_ to stand-and-glide and sets the victim's per-play byte.
    EndTwoPlayerAnim(&skater_, &victim);
    EXPECT_EQ(pairs_.GetRecord(&skater_), nullptr);
    EXPECT_EQ(pairs_.GetRecord(&victim), nullptr);
    EXPECT_TRUE(onIce_.IsMoveFinished());
    EXPECT_EQ(skater_.GetStateMachine()->GetCurrentState(), &glide_);
    EXPECT_EQ(victim.GetPerPlayByteBefore(), 1);
}

TEST_F(ScriptedAnimationTest, TheTurningFlagIsSetInTheStopsTheBrakeAndTheDrift)
{
    struct Case {
        ActorStateIndex state;
        bool turning;
    };
    // The flag follows the index alone, as these bare states show; the blue-line and hard stops
    // are the stops without it.
    const Case cases[] = {{kReverseSkatingState, true}, {kStopAtSpeedState, true}, {kSlowStopState, true},
                          {kBrakeState, true},          {kBlueLineStopState, false}, {kDriftState, true},
                          {kHardStopState, false},      {kSkatingState, false},      {kSprintState, false}};
    for (const Case& c : cases) {
        const ScriptedTestState state(c.state);
        // The state index is streamed so a failure names its case.
        EXPECT_EQ(state.GetFlag(), c.turning) << c.state;
    }
    // Slot 8 of the skater's current state, stand-and-glide, answers false.
    EXPECT_FALSE(skater_.CallStateSlot8());  // stand-and-glide
    EXPECT_FALSE(idle_.GetFlag());
    EXPECT_FALSE(stance_.GetFlag());
}

TEST_F(ScriptedAnimationTest, APendingActionStartsWhenIdleAndNotHeldUpByThePuck)
{
    // With no pending action nothing can start.
    EXPECT_FALSE(skater_.CanStartPendingAction());
    // State 1 marks the action as running.
    PendingAction action{1, 30};
    skater_.SetPendingAction(&action);
    EXPECT_FALSE(skater_.CanStartPendingAction());  // running
    // A running action blocks the timed check too, even with a generous limit of 100.
    EXPECT_FALSE(CanStartPendingActionBefore(&skater_, 100));
    action.state = 0;
    EXPECT_TRUE(skater_.CanStartPendingAction());

    // Carrier slot 3 makes skater_ the puck carrier; the possession limit is inclusive: equal to
    // kPendingActionPossessionFrames passes, one more frame fails.
    puck_.SetCarrierSlot(3);
    g_puckReception.framesSinceReception = tPlayer::kPendingActionPossessionFrames;
    EXPECT_TRUE(skater_.CanStartPendingAction());
    g_puckReception.framesSinceReception = tPlayer::kPendingActionPossessionFrames + 1;
    EXPECT_FALSE(skater_.CanStartPendingAction());

    // Due at 30 with 13 frames of the animation left: 17 against the limit.
    controller_.Play({310, 0, 0, 0.0f, 0.0f, nullptr});
    controller_.duration = 40.0f;
    controller_.frame = 27;
    // 40 - 27 = 13 frames left and 30 - 13 = 17; 17 is below 19 and passes, while against 17
    // itself it fails, so the comparison is strict.
    EXPECT_TRUE(CanStartPendingActionBefore(&skater_, 19));
    EXPECT_FALSE(CanStartPendingActionBefore(&skater_, 17));
    // Reset drops the pending action.
    skater_.Reset();
    EXPECT_EQ(skater_.GetPendingAction(), nullptr);
}

TEST_F(ScriptedAnimationTest, TheShotIdleEventIdlesOnlyInControlStateTwoWhileTheTeamCounterIsDown)
{
    CTeamAI team(0);
    // Team entry 0 is swapped for a local team and put back at the end, since that team dies with
    // the test.
    CTeamAI* const saved = g_teamAITable[0];
    g_teamAITable[0] = &team;
    PlayStateRecord* control = skater_.GetControlRecord();
    struct Case {
        std::int32_t counter;
        std::int32_t controlState;
        bool idles;
    };
    // Counters of 0 or below together with control state 2 idle; a positive counter, or state 1 or
    // 3, does not.
    const Case cases[] = {{0, 2, true}, {-3, 2, true}, {1, 2, false}, {0, 1, false}, {0, 3, false}};
    for (const Case& c : cases) {
        team.SetShotIdleCounter(c.counter);
        control->state = c.controlState;
        // Play count and per-play bytes are zeroed each round so every case is judged only on its
        // own call.
        controller_.plays = 0;
        skater_.SetPerPlayBytes(0, 0);
        IdleAfterShotEvent(&skater_);
        EXPECT_EQ(controller_.plays, c.idles ? 1 : 0) << c.counter << "," << c.controlState;
        EXPECT_EQ(skater_.GetPerPlayByteBefore(), c.idles ? 1 : 0) << c.counter << "," << c.controlState;
    }
    g_teamAITable[0] = saved;
}
