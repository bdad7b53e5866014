// The actor state machine: its start in the stand-and-glide state with the
// default blend times, the reset that keeps owner and repeat count, the
// blend-time and state helpers, the per-tick move of players and referee
// only, the table of state singletons and the facing of a stopping skater.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/actors/Coach.h"
#include "cmn/ai/actors/CrowdGuy.h"
#include "cmn/ai/playerai/PlayerAI.h"
#include "cmn/ai/puck/PuckReception.h"
#include "cmn/ai/rink/RinkGeometry.h"
#include "cmn/ai/states/ActorStateMachine.h"
#include "cmn/ai/states/MovingStates.h"

#include <gtest/gtest.h>

using ZK::Math::kPi;

namespace {

// Shared by CountStateMotion and the tests: how many times the motion callback ran and with which
// owner. The fixture zeroes both before each test.
std::int32_t g_stateMotionCalls = 0;
tThinkingBiped* g_stateMotionOwner = nullptr;

// The motion callback installed on machines; each call counts itself and records its owner.
void CountStateMotion(tThinkingBiped* owner)
{
    ++g_stateMotionCalls;
    g_stateMotionOwner = owner;
}

// A state of the base class: its move runs the machine's motion callback.
class PlainTestState : public CActorState {
public:
    // Keeps CActorState's own per-tick move, which the tests expect to run the machine's motion
    // callback for players and the referee only.
    explicit PlainTestState(ActorStateIndex index) : CActorState(index) {}
};

// A movement state that keeps the base's moves.
class MovementTestState : public CMovementState {
public:
    explicit MovementTestState(ActorStateIndex index) : CMovementState(index) {}
    // Returns animation 0, since only the movement base's behaviour matters here.
    std::int32_t ChooseAnimation(CActorStateMachine*) override { return 0; }
};

class ActorStateMachineTest : public ::testing::Test {
protected:
    // Clears the puck receiver so that a carrier from one test cannot change another test's
    // facing, and zeroes the callback record.
    ActorStateMachineTest()
    {
        g_puckReception.Clear();
        g_stateMotionCalls = 0;
        g_stateMotionOwner = nullptr;
    }

    // Tests change g_puckReception and g_matchRecord, so both are held through KeepGlobal.
    AITest::KeepGlobal<CPuckReception> reception_{g_puckReception};
    AITest::KeepGlobal<MatchRecord> match_{g_matchRecord};
};

}  // namespace

TEST_F(ActorStateMachineTest, StartsStandingWithDefaultBlendTimes)
{
    // Built before any stand-and-glide state object exists.
    AITest::Skater early(3);
    // Before the states exist there is no current state.
    EXPECT_EQ(early.GetStateMachine()->GetCurrentState(), nullptr);

    // Constructing the state registers it, so a skater built afterwards starts in it.
    const MovementTestState standing(kStandAndGlideState);
    AITest::Skater skater(3);
    const CActorStateMachine* machine = skater.GetStateMachine();
    EXPECT_EQ(machine->GetCurrentState(), &standing);
    EXPECT_EQ(machine->GetRequestedState(), nullptr);
    EXPECT_EQ(machine->GetPreviousState(), nullptr);
    EXPECT_EQ(machine->GetOwner(), &skater);
    EXPECT_EQ(machine->GetRepeatCount(), 0);
    EXPECT_EQ(machine->GetTicksInState(), 0);
    EXPECT_EQ(machine->GetWantedHeading(), 0.0f);
    EXPECT_EQ(machine->GetHeadingDifference(), 0.0f);
    EXPECT_EQ(machine->GetTurnDirection(), 0);
    EXPECT_EQ(machine->GetAnimStartTime(), 0.0f);
    // Both blend times start at the default of 6.
    EXPECT_EQ(machine->GetLastBlendTime(), 6.0f);
    EXPECT_EQ(machine->GetNextBlendTime(), 6.0f);
    EXPECT_EQ(machine->GetMotionCallback(), nullptr);
    EXPECT_EQ(CActorStateMachine::DefaultBlendTime(), 6.0f);
}

TEST_F(ActorStateMachineTest, ResetKeepsOwnerAndRepeatCount)
{
    AITest::Skater skater(5);
    // A second machine on the same skater lets Reset be checked apart from the skater's own
    // machine.
    CActorStateMachine machine(&skater);
    machine.SetRepeatCount(2);
    machine.SetTicksInState(40);
    machine.SetWantedHeading(CAngle(1.0f));
    machine.SetHeadingDifference(CAngle(2.0f));
    machine.SetTurnDirection(-1);
    machine.SetAnimStartTime(3.5f);
    machine.SetNextBlendTime(9.0f);
    // Copies the next blend time, 9, into the last, so Reset must bring both back to 6.
    machine.UseNextBlendTime();
    machine.SetMotionCallback(CountStateMotion);

    // The state exists only from here, after the machine was built, so Reset has to look the
    // current state up again.
    const MovementTestState standing(kStandAndGlideState);
    machine.Reset();
    EXPECT_EQ(machine.GetCurrentState(), &standing);
    EXPECT_EQ(machine.GetOwner(), &skater);
    // The repeat count 2 survives Reset. Ticks, headings, turn direction, start time, blend times
    // and callback all return to their start values.
    EXPECT_EQ(machine.GetRepeatCount(), 2);
    EXPECT_EQ(machine.GetTicksInState(), 0);
    EXPECT_EQ(machine.GetWantedHeading(), 0.0f);
    EXPECT_EQ(machine.GetHeadingDifference(), 0.0f);
    EXPECT_EQ(machine.GetTurnDirection(), 0);
    EXPECT_EQ(machine.GetAnimStartTime(), 0.0f);
    EXPECT_EQ(machine.GetLastBlendTime(), 6.0f);
    EXPECT_EQ(machine.GetNextBlendTime(), 6.0f);
    EXPECT_EQ(machine.GetMotionCallback(), nullptr);
}

TEST_F(ActorStateMachineTest, BlendTimeAndStateHelpers)
{
    const MovementTestState standing(kStandAndGlideState);
    AITest::Skater skater(5);
    CActorStateMachine& machine = *skater.GetStateMachine();
    // Setting the next time leaves the last at 6 until UseNextBlendTime copies 9 over.
    // ResetNextBlendTime then restores only the next time to 6.
    machine.SetNextBlendTime(9.0f);
    EXPECT_EQ(machine.GetLastBlendTime(), 6.0f);
    machine.UseNextBlendTime();
    EXPECT_EQ(machine.GetLastBlendTime(), 9.0f);
    machine.ResetNextBlendTime();
    EXPECT_EQ(machine.GetNextBlendTime(), 6.0f);
    EXPECT_EQ(machine.GetLastBlendTime(), 9.0f);

    // Copies the current state into the previous one.
    machine.RememberCurrentState();
    EXPECT_EQ(machine.GetPreviousState(), &standing);
}

TEST_F(ActorStateMachineTest, OnlyPlayersAndTheRefereeMove)
{
    // A plain state, so the per-tick move is the base class's, which calls the motion callback.
    const PlainTestState standing(kStandAndGlideState);
    // Slots 0 and 39 and the referee should call the callback once, each as its own owner. Crowd
    // slot 41 and coaches 42 and 43 should not call it.
    AITest::Skater skater(0), last(39);
    AITest::Referee referee;
    tCrowdGuy crowd(41);
    tCoach coach(42), secondCoach(43);
    struct Case {
        tThinkingBiped* actor;
        bool moves;
    };
    const Case cases[] = {{&skater, true}, {&last, true},   {&referee, true},
                          {&crowd, false}, {&coach, false}, {&secondCoach, false}};
    for (const Case& c : cases) {
        g_stateMotionCalls = 0;
        g_stateMotionOwner = nullptr;
        CActorStateMachine* machine = c.actor->GetStateMachine();
        machine->SetMotionCallback(CountStateMotion);
        // Runs the current state's per-tick move for this machine.
        machine->CallStateSlot5();
        EXPECT_EQ(g_stateMotionCalls, c.moves ? 1 : 0) << int(c.actor->GetSlot());
        EXPECT_EQ(g_stateMotionOwner, c.moves ? c.actor : nullptr);
    }

    // Without a motion callback the state base moves nothing.
    g_stateMotionCalls = 0;
    skater.GetStateMachine()->SetMotionCallback(nullptr);
    skater.GetStateMachine()->CallStateSlot5();
    EXPECT_EQ(g_stateMotionCalls, 0);
}

TEST_F(ActorStateMachineTest, MovementStatesIgnoreTheMotionCallback)
{
    // A movement state replaces the base move, so even a set callback is not called.
    const MovementTestState standing(kStandAndGlideState);
    AITest::Skater skater(0);
    skater.GetStateMachine()->SetMotionCallback(CountStateMotion);
    skater.GetStateMachine()->CallStateSlot5();
    EXPECT_EQ(g_stateMotionCalls, 0);
    // No state at all: nothing to move.
    AITest::Skater early(1);
    early.GetStateMachine()->CallStateSlot5();
}

// Each state constructor fills its index in the state table and each destructor empties it.
// Indices outside 0 to kActorStateCount - 1 give null.
TEST(ActorStateSingletons, ConstructionRegistersAndDestructionClears)
{
    EXPECT_EQ(GetActorState(-1), nullptr);
    EXPECT_EQ(GetActorState(kActorStateCount), nullptr);
    {
        // Four singletons alive together each hold their own index.
        const CReverseSkatingState reverse;
        const CStopAtSpeedState stop;
        const CBrakeState brake;
        const CBlueLineStopState blueLine;
        EXPECT_EQ(GetActorState(kReverseSkatingState), &reverse);
        EXPECT_EQ(GetActorState(kStopAtSpeedState), &stop);
        EXPECT_EQ(GetActorState(kBrakeState), &brake);
        EXPECT_EQ(GetActorState(kBlueLineStopState), &blueLine);
        EXPECT_EQ(reverse.GetIndex(), kReverseSkatingState);
        {
            // The slow stop derives from the stop at speed but has its own
            // singleton, and clears only that one.
            const CSlowStopState slow;
            EXPECT_EQ(GetActorState(kSlowStopState), &slow);
            EXPECT_EQ(GetActorState(kStopAtSpeedState), &stop);
        }
        EXPECT_EQ(GetActorState(kSlowStopState), nullptr);
        EXPECT_EQ(GetActorState(kStopAtSpeedState), &stop);
    }
    // Once every state above is destroyed, no index holds a state.
    for (std::int32_t i = 0; i < kActorStateCount; ++i) EXPECT_EQ(GetActorState(i), nullptr) << i;
}

TEST_F(ActorStateMachineTest, StopFacingOfRefereeAndSkaters)
{
    AITest::Net south(44, -4166.0f), north(45, 4166.0f);
    AITest::Referee referee;
    CActorStateMachine refereeMachine(&referee);
    refereeMachine.SetWantedHeading(CAngle(1.0f));
    // The referee faces its wanted heading turned half round, so 1 gives pi + 1.
    EXPECT_NEAR(GetStateFacing(&refereeMachine).Value(), kPi + 1.0f, 1e-6f);
    refereeMachine.SetWantedHeading(CAngle(4.0f));
    // 4 + pi passes 2 pi, so the result wraps to 4 + pi - 2 pi = 4 - pi, about 0.858.
    EXPECT_NEAR(GetStateFacing(&refereeMachine).Value(), 4.0f - kPi, 1e-6f);

    // Both skaters attack the net at positive z.
    AITest::Skater skater(2), carrier(24);
    // SetNets takes the attacked net first.
    skater.SetNets(&north, &south);
    carrier.SetNets(&north, &south);
    PlayerAI skaterRecord(&skater), carrierRecord(&carrier);
    skater.PlacedBody().Place(0.0f, 0.0f, 2000.0f);
    carrier.PlacedBody().Place(500.0f, 0.0f, 2500.0f);
    skaterRecord.UpdateFrames();
    carrierRecord.UpdateFrames();
    skater.SetPlayerAI(&skaterRecord);
    CActorStateMachine* machine = skater.GetStateMachine();

    // No carrier: the attack direction.
    EXPECT_EQ(GetStateFacing(machine).Value(), kPi);
    // Without SetAttacksPositiveEnd the facing is pi. Setting it turns the facing to 0.
    skater.SetAttacksPositiveEnd(true);
    EXPECT_EQ(GetStateFacing(machine).Value(), 0.0f);

    // A carrier without a player AI record, then one with it: both beyond the
    // blue line, so the skater faces the carrier.
    g_puckReception.receiver = &carrier;
    // A receiver without a PlayerAI record still leaves the attack direction, 0. Once its record
    // is attached, the facing becomes the heading from skater to carrier.
    EXPECT_EQ(GetStateFacing(machine).Value(), 0.0f);
    carrier.SetPlayerAI(&carrierRecord);
    EXPECT_NEAR(GetStateFacing(machine).Value(), HeadingFromActorToActor(&skater, &carrier), 1e-6f);

    // The skater on its blue line is not beyond it.
    skater.PlacedBody().Place(0.0f, 0.0f, 1324.0f);
    // The record is refreshed after the move before the facing is read. At z 1324 the facing
    // returns to the attack direction, 0.
    skaterRecord.UpdateFrames();
    EXPECT_EQ(GetStateFacing(machine).Value(), 0.0f);

    // Carrying the puck itself.
    skater.PlacedBody().Place(0.0f, 0.0f, 3000.0f);
    skaterRecord.UpdateFrames();
    // With the skater as its own receiver, the facing is the attack direction, 0.
    g_puckReception.receiver = &skater;
    EXPECT_EQ(GetStateFacing(machine).Value(), 0.0f);
}

TEST_F(ActorStateMachineTest, ActorResetRestartsTheMachineAndTakesTheEnds)
{
    const MovementTestState standing(kStandAndGlideState);
    // A second registered state shows that Reset picks stand-and-glide rather than any registered
    // state.
    const MovementTestState other(kSkatingState);
    struct Case {
        std::uint8_t slot;
        std::uint8_t endsFlag;
        bool attacksPositive;
    };
    // The ends flag flips the attacked end: slot 3 attacks positive with flag 1, and slot 23
    // attacks positive with flag 0.
    const Case cases[] = {{3, 1, true}, {3, 0, false}, {23, 1, false}, {23, 0, true}};
    for (const Case& c : cases) {
        g_matchRecord.endsFlag = c.endsFlag;
        AITest::Skater skater(c.slot);
        CActorStateMachine* machine = skater.GetStateMachine();
        // Repeat count, ticks and a remembered state are set so that the reset visibly keeps the
        // count and clears the rest.
        machine->SetRepeatCount(1);
        machine->SetTicksInState(12);
        machine->RememberCurrentState();
        skater.Reset();
        EXPECT_EQ(skater.AttacksPositiveEnd(), c.attacksPositive) << int(c.slot) << ' ' << int(c.endsFlag);
        EXPECT_EQ(machine->GetCurrentState(), &standing);
        EXPECT_EQ(machine->GetPreviousState(), nullptr);
        EXPECT_EQ(machine->GetTicksInState(), 0);
        EXPECT_EQ(machine->GetRepeatCount(), 1);
        // Reset also sets the decision interval to 72.
        EXPECT_EQ(skater.GetDecisionInterval(), 72.0f);
    }
    // Slots beyond the teams attack the negative end.
    tCoach coach(42);
    g_matchRecord.endsFlag = 1;
    coach.Reset();
    EXPECT_FALSE(coach.AttacksPositiveEnd());
}
