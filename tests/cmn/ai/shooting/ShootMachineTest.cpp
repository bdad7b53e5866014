// The shoot machine's mode setter with its carry timer, the timer-mode entry
// that stops it, and the counting handlers' counters.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/match/MatchRecord.h"
#include "cmn/ai/shooting/ShootMachine.h"
#include "cmn/ai/tables/ActorTables.h"

#include <gtest/gtest.h>

namespace {

// The puck pointer and the frame counter of 100 are set for each test and restored by the
// KeepGlobal members.
class ShootMachineTest : public ::testing::Test {
protected:
    ShootMachineTest()
    {
        g_aiPuck = &puck_;
        g_matchRecord.frameCounter = 100;
    }

    // Members are built before the constructor body runs, so these keepers save the globals before
    // they are overwritten, and as members are destroyed in reverse order they restore them last,
    // after the machine, skater and puck are gone.
    AITest::KeepGlobal<tPuck*> puckPointer_{g_aiPuck};
    AITest::KeepGlobal<MatchRecord> match_{g_matchRecord};
    AITest::Puck puck_;
    AITest::Skater owner_{6};
    // Declared after owner_ so the machine is built with a skater that already exists.
    CShootMachine machine_{&owner_};
};

}  // namespace

TEST_F(ShootMachineTest, StartsIdleWithTheTimerStopped)
{
    EXPECT_EQ(machine_.GetMode(), CShootMachine::kModeIdle);
    // A start tick of -1 marks the timer as stopped.
    EXPECT_EQ(machine_.GetStartTick(), -1);
    EXPECT_EQ(machine_.GetCarriedTicks(), 0.0f);
    EXPECT_EQ(machine_.GetOwner(), &owner_);
}

TEST_F(ShootMachineTest, TheCarrierCountsEverySetWhileTheTimerRuns)
{
    // With the owner carrying the puck, the first set starts the timer at frame 100 and counts one
    // carried tick.
    puck_.SetCarrierSlot(owner_.GetSlot());
    machine_.SetState(0);
    EXPECT_EQ(machine_.GetStartTick(), 100);
    EXPECT_EQ(machine_.GetMode(), 0);
    EXPECT_EQ(machine_.GetCarriedTicks(), 1.0f);
    g_matchRecord.frameCounter = 104;
    // At frame 104 the count reaches 2, not 4: it counts sets made while the timer runs, not
    // elapsed frames.
    machine_.SetState(1);
    EXPECT_EQ(machine_.GetStartTick(), 100) << "the start is kept";
    EXPECT_EQ(machine_.GetMode(), 1);
    EXPECT_EQ(machine_.GetCarriedTicks(), 2.0f);
}

TEST_F(ShootMachineTest, WithoutThePuckTheModeWaitsForTheStart)
{
    // Without the puck the mode is still set but nothing is counted.
    machine_.SetState(1);
    EXPECT_EQ(machine_.GetMode(), 1);
    EXPECT_EQ(machine_.GetCarriedTicks(), 0.0f);
    // A frame counter behind the start (a new match) holds the mode back.
    g_matchRecord.frameCounter = 50;
    // The request for mode 0 is dropped while the frame counter is below the start, so mode 1
    // stays.
    machine_.SetState(0);
    EXPECT_EQ(machine_.GetMode(), 1);
}

TEST_F(ShootMachineTest, TimerModeTwoStopsTheTimerAndNegativeModesAreIgnored)
{
    puck_.SetCarrierSlot(owner_.GetSlot());
    SetStateTimerMode(&machine_, 1);
    EXPECT_EQ(machine_.GetMode(), 1);
    EXPECT_EQ(machine_.GetStartTick(), 100);
    // A negative mode changes neither the mode nor the timer.
    SetStateTimerMode(&machine_, -1);
    EXPECT_EQ(machine_.GetMode(), 1);
    EXPECT_EQ(machine_.GetStartTick(), 100);
    // Going idle clears the start tick to -1 and keeps the carried count.
    SetStateTimerMode(&machine_, CShootMachine::kModeIdle);
    EXPECT_EQ(machine_.GetMode(), CShootMachine::kModeIdle);
    EXPECT_EQ(machine_.GetStartTick(), -1);
    EXPECT_EQ(machine_.GetCarriedTicks(), 1.0f) << "the count stays until the timer starts again";
    g_matchRecord.frameCounter = 120;
    // Starting again at frame 120 records the new start, and the count reads 1 again.
    SetStateTimerMode(&machine_, 0);
    EXPECT_EQ(machine_.GetStartTick(), 120);
    EXPECT_EQ(machine_.GetCarriedTicks(), 1.0f);
}

TEST_F(ShootMachineTest, CountingHandlersClearOnEnteringAndLeaving)
{
    // Entering and leaving an embedded handler clear its counter; its update leaves the counter as
    // it was.
    CountingHandler& embedded = machine_.GetEmbeddedState(4);
    embedded.SetCounter(9);
    embedded.Enter(&machine_);
    EXPECT_EQ(embedded.GetCounter(), 0);
    embedded.SetCounter(3);
    embedded.Update(&machine_);
    EXPECT_EQ(embedded.GetCounter(), 3) << "its update is the shooting code's";
    embedded.Exit(&machine_);
    EXPECT_EQ(embedded.GetCounter(), 0);

    // Each update of this handler adds one and entering keeps the count, so 5 becomes 7 after two
    // updates; leaving clears it.
    TickCountingHandler ticks;
    ticks.SetCounter(5);
    ticks.Enter(&machine_);
    ticks.Update(&machine_);
    ticks.Update(&machine_);
    EXPECT_EQ(ticks.GetCounter(), 7) << "entering leaves the count";
    ticks.Exit(&machine_);
    EXPECT_EQ(ticks.GetCounter(), 0);
}

TEST_F(ShootMachineTest, ResettingAnActorsStateTimerSetsItsSkatersMachineWithModeZero)
{
    CShootMachine* own = owner_.GetShootMachine();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetOwner(), &owner_);
    puck_.SetCarrierSlot(owner_.GetSlot());
    // Resetting acts like setting mode 0 on the actor's own machine: with the puck carried, the
    // timer starts at 100 and one tick is counted.
    ResetActorStateTimer(&owner_);
    EXPECT_EQ(own->GetStartTick(), 100);
    EXPECT_EQ(own->GetMode(), 0);
    EXPECT_EQ(own->GetCarriedTicks(), 1.0f);
    // Actors without a shoot machine are left alone.
    AITest::Referee referee;
    // Neither a referee, which has no shoot machine, nor a null actor makes the call fail.
    ResetActorStateTimer(&referee);
    ResetActorStateTimer(nullptr);
}
