// Fight resolution: the action table lookup by state key, frame and action;
// requests marked at the animation's end and held back by the cooldown; a
// request started now or left pending until its blend frame; the outcomes'
// start times, blends and state keys; the knockout remap and its drain to
// 0 while other blows leave 1; events that run once per (outcome, key); the
// computer's draws, which never pick in fight mode 0; and the fighters' marks.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/AITestOutputs.h"
#include "cmn/ai/control/PlayStateRecord.h"
#include "cmn/ai/fights/FightRecords.h"
#include "cmn/ai/fights/FightResolution.h"
#include "cmn/ai/fights/FightTables.h"
#include "cmn/ai/random/AIRand.h"
#include "cmn/ai/tuning/AITuning.h"
#include "cmn/render/actortable/ActorRecord.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

// The fixture seeds the shared random state to 7 so that draws repeat from run to run, and it
// fixes the tuning values the tests rely on: cooldown 3, no boost, fight mode 2 and offsets 20, 60
// and 40. Each fighter record points at its actor and at the other team's record, and each
// animation lasts 30 frames. The destructor restores the fighters, the holders and the random
// state.
class FightResolutionTest : public ::testing::Test {
protected:
    // The random state is read in the initializer, before SeedAIRand(7) in the body, so the
    // destructor reseeds with the state the test found.
    FightResolutionTest()
        : keepRecord_(g_fightRecord), keepTuning_(g_aiTuning), savedRand_(GetAIRandState())
    {
        std::copy(std::begin(g_fighters), std::end(g_fighters), savedFighters_);
        std::copy(std::begin(g_fightHolders), std::end(g_fightHolders), savedHolders_);
        SeedAIRand(7);
        g_aiTuning.fightCooldown = 3;
        g_aiTuning.fightBoostChance = 0;
        g_aiTuning.fightMode = 2;
        g_aiTuning.fightOffsetA = 20;
        g_aiTuning.fightOffsetB = 60;
        g_aiTuning.fightOffsetC = 40;
        g_aiTuning.fightsDisabled = 0;
        // The record starts in the duel phase with no current or pending outcome and no pending
        // frame.
        g_fightRecord = {kFightPhaseDuel, kNoFightOutcome, 0, kNoFightOutcome, 0, kNoPendingFightFrame,
                         kNoFightOutcome, 0};
        for (std::int32_t team = 0; team < 2; ++team) {
            AITest::Skater& actor = team == 0 ? home_ : away_;
            AITest::AnimationController& animation = team == 0 ? homeAnimation_ : awayAnimation_;
            animation.listNumber = 327;
            // With a duration of 30, whether a request is "near the end" depends on the frame:
            // with a lead of 3 frames, frame 27 counts and frame 26 does not.
            animation.duration = 30.0f;
            actor.SetAnimationController(&animation);
            g_fighters[team] = {&actor, &g_fighters[1 - team], 100, 100, 0, 0, 0, 0};
            g_fightHolders[team] = {&actor, 0, 0, 0.0f, 0.0f, CAngle(0.0f)};
        }
    }
    ~FightResolutionTest() override
    {
        std::copy(std::begin(savedFighters_), std::end(savedFighters_), g_fighters);
        std::copy(std::begin(savedHolders_), std::end(savedHolders_), g_fightHolders);
        SeedAIRand(savedRand_);
    }

    // The index of a record in the action table.
    static std::int32_t RecordIndex(const FightAction* record) { return static_cast<std::int32_t>(record - FightActionTable()); }

    // Slots 5 and 25 also appear as the effect slots of the hit fighter in the dispatch tests.
    AITest::Skater home_{5};
    AITest::Skater away_{25};
    AITest::AnimationController homeAnimation_;
    AITest::AnimationController awayAnimation_;
    // These references alias g_fighters, so writes through them change the globals the functions
    // under test read.
    FighterRecord& homeFighter_ = g_fighters[0];
    FighterRecord& awayFighter_ = g_fighters[1];
    AITest::RecordedOutputs outputs_;

private:
    AITest::KeepGlobal<FightRecord> keepRecord_;
    AITest::KeepGlobal<CAITuning> keepTuning_;
    std::uint32_t savedRand_;
    FighterRecord savedFighters_[2];
    FightAnimHolder savedHolders_[2];
};

// This is the index the lookup returns when no record matches, as the key 10, frame 5, action 1
// case and the bystander show.
constexpr std::int32_t kEndMarker = kFightActionCount - 1;

}  // namespace

TEST_F(FightResolutionTest, TheActionTableIsSearchedByStateKeyFrameAndAction)
{
    struct Case {
        std::int32_t key, frame, action, record;
    };
    // Key 10 has no punch record at frame 5, but a request carrying the end mark finds record 20,
    // key 10's end record, while key 14 has no end record at all.
    const Case cases[] = {
        {0, 500, 3, 1},
        {10, 1, 1, 14},
        {10, 14, 1, 16},  // both 10-15 and 14-16 hold frame 14; the action decides
        {10, 14, 2, 15},
        {10, 5, 1, kEndMarker},
        {10, 5, kFightAnimationEnded, 20},
        {14, 0, kFightAnimationEnded, kEndMarker},
        {16, 4, 4, 31},
    };
    for (const Case& c : cases) {
        homeFighter_.stateKey = c.key;
        homeAnimation_.frame = c.frame;
        EXPECT_EQ(RecordIndex(FindFightAction(&home_, c.action)), c.record)
            << "key " << c.key << ", frame " << c.frame << ", action " << c.action;
    }
    // Slot 7 belongs to neither fighter, so no record is found for it.
    AITest::Skater bystander(7);
    EXPECT_EQ(RecordIndex(FindFightAction(&bystander, 1)), kEndMarker);
}

TEST_F(FightResolutionTest, ARequestNearTheAnimationsEndIsMarkedAndAPunchAfterAPunchWaitsForTheCooldown)
{
    homeFighter_.stateKey = 14;  // no end record: a lead of 3 frames
    homeAnimation_.frame = 26;
    // Frame 26 is 4 frames from the duration of 30, beyond the lead of 3, so no end mark is added;
    // the request sets the cooldown to the tuning's 3.
    RequestFightAction(&home_, 1);
    EXPECT_EQ(homeFighter_.requestedAction, 1);
    EXPECT_EQ(homeFighter_.cooldown, 3);
    EXPECT_EQ(homeFighter_.lastAction, 1);

    // Frame 27 is 3 frames from the end, so the mark is set, while punch 2 straight after punch 1
    // is dropped and the cooldown counts down from 3 to 2.
    homeAnimation_.frame = 27;
    RequestFightAction(&home_, 2);
    EXPECT_EQ(homeFighter_.requestedAction, kFightAnimationEnded) << "the punch is dropped, the end mark stays";
    EXPECT_EQ(homeFighter_.cooldown, 2);

    RequestFightAction(&home_, 3);
    EXPECT_EQ(homeFighter_.requestedAction, 3 | kFightAnimationEnded) << "a reply is not held back";
    EXPECT_EQ(homeFighter_.cooldown, 1);

    // Key 0's end record leads by 10 frames, and frame 20 is exactly 30 - 10, so action 0 leaves
    // only the mark.
    homeFighter_.stateKey = 0;  // an end record before the first outcome: 10 frames
    homeAnimation_.frame = 20;
    RequestFightAction(&home_, 0);
    EXPECT_EQ(homeFighter_.requestedAction, kFightAnimationEnded);
    // After outcome 5, outcome 0 blends over 7 frames (as in the start-and-blend cases), and frame
    // 20, 10 frames from the end, falls outside that lead.
    g_fightRecord.currentOutcome = 5;  // then the blend of the end record's outcome 0: 7 frames
    RequestFightAction(&home_, 0);
    EXPECT_EQ(homeFighter_.requestedAction, 0);
}

TEST_F(FightResolutionTest, ARequestBeforeItsBlendFrameWaitsAndOneAtItStartsNow)
{
    homeFighter_.stateKey = 10;
    homeAnimation_.frame = 11;  // record 15: end 16 less outcome 7's blend 4 is frame 12
    homeFighter_.requestedAction = 2;
    // Frame 11 comes before the blend frame 12, so the outcome is only stored as pending:
    // requestedAction is cleared and no animation is played.
    ResolveFightRequest(&home_);
    EXPECT_EQ(g_fightRecord.pendingOutcome, 7);
    EXPECT_EQ(g_fightRecord.pendingTeam, 0);
    EXPECT_FLOAT_EQ(g_fightRecord.pendingFrame, 12.0f);
    EXPECT_EQ(homeFighter_.requestedAction, 0);
    EXPECT_EQ(homeAnimation_.plays, 0);

    // Frame 12 would let the away fighter act at once, but the waiting outcome blocks every
    // request until it is cleared.
    awayFighter_.stateKey = 10;
    awayFighter_.requestedAction = 2;
    awayAnimation_.frame = 12;
    ResolveFightRequest(&away_);
    EXPECT_EQ(awayFighter_.requestedAction, 2) << "nothing is resolved while an outcome waits";

    // With the pending outcome cleared, the away fighter at its blend frame starts outcome 7 now:
    // team 1 acts, the two fighters play 341 and 342, and they move to keys 3 and 13.
    g_fightRecord.pendingOutcome = kNoFightOutcome;
    homeFighter_.strength = 127;  // out of reach of the blow's draw
    ResolveFightRequest(&away_);
    EXPECT_EQ(g_fightRecord.currentOutcome, 7);
    EXPECT_EQ(g_fightRecord.actingTeam, 1);
    EXPECT_EQ(awayAnimation_.lastPlay.number, 341);
    EXPECT_EQ(homeAnimation_.lastPlay.number, 342);
    EXPECT_EQ(awayFighter_.stateKey, 3);
    EXPECT_EQ(homeFighter_.stateKey, 13);
}

TEST_F(FightResolutionTest, ARequestMadeAtTheAnimationsEndStartsTheStatesEndOutcome)
{
    // State 9 has no punch record, so the end mark alone chooses the state's end record, whose
    // outcome is 0.
    homeFighter_.stateKey = 9;
    homeAnimation_.frame = 20;
    homeFighter_.requestedAction = 1 | kFightAnimationEnded;  // no record for a punch in state 9
    ResolveFightRequest(&home_);
    EXPECT_EQ(g_fightRecord.currentOutcome, 0);
    EXPECT_EQ(homeAnimation_.lastPlay.number, 327);
    EXPECT_EQ(awayAnimation_.lastPlay.number, 328);
    EXPECT_EQ(homeFighter_.requestedAction, 0);
}

// The start frame and blend of a new outcome come from the previous outcome: none before 0 gives 0
// and 10, while 5 before 0 gives 15 and 7.
TEST_F(FightResolutionTest, AnOutcomesStartAndBlendFollowTheOutcomeBefore)
{
    awayFighter_.strength = 127;
    homeFighter_.power = 0;  // no blow reaches a knockout
    struct Case {
        std::int32_t previous, outcome;
        float start, blend;
    };
    const Case cases[] = {
        {kNoFightOutcome, 0, 0.0f, 10.0f}, {5, 0, 15.0f, 7.0f}, {1, 1, 2.0f, 4.0f},  {6, 6, 2.0f, 4.0f},
        {6, 14, 5.0f, 4.0f},               {1, 19, 5.0f, 5.0f}, {1, 6, 2.0f, 4.0f},  {6, 1, 2.0f, 4.0f},
        {3, 2, 0.0f, 3.0f},                {5, 16, 0.0f, 6.0f},
    };
    for (const Case& c : cases) {
        g_fightRecord.currentOutcome = c.previous;
        // A pending outcome is set so the test can check that StartFightOutcome clears it, along
        // with the pending frame.
        g_fightRecord.pendingOutcome = 9;
        // Starting an outcome strips the end mark from both holders' flags and leaves bit 1 in
        // place.
        g_fightHolders[0].flags = g_fightHolders[1].flags = kFightAnimationEnded | 1;
        StartFightOutcome(c.outcome, 0);
        for (const AITest::AnimationController* animation : {&homeAnimation_, &awayAnimation_}) {
            EXPECT_FLOAT_EQ(animation->lastPlay.startFrame, c.start) << c.outcome << " after " << c.previous;
            EXPECT_FLOAT_EQ(animation->lastPlay.blend, c.blend) << c.outcome << " after " << c.previous;
            EXPECT_EQ(animation->lastPlay.flags, 1);
        }
        EXPECT_EQ(g_fightRecord.currentOutcome, c.outcome);
        EXPECT_EQ(g_fightRecord.pendingOutcome, kNoFightOutcome);
        EXPECT_FLOAT_EQ(g_fightRecord.pendingFrame, kNoPendingFightFrame);
        EXPECT_EQ(g_fightHolders[0].flags, 1);
        EXPECT_EQ(g_fightHolders[1].flags, 1);
    }
    // The acting home fighter's motion callback is cleared, while the away fighter, who was hit,
    // keeps one.
    EXPECT_TRUE(home_.GetControlRecord()->flags & kControlScriptedAnimation);
    EXPECT_EQ(home_.GetStateMachine()->GetMotionCallback(), nullptr);
    EXPECT_NE(away_.GetStateMachine()->GetMotionCallback(), nullptr) << "the hit fighter turns";
}

TEST_F(FightResolutionTest, ABlowThatReachesTheOtherFightersStrengthIsAKnockoutThatDrainsItToZero)
{
    // A strength of 1 is within reach of the blow, so outcome 1 is remapped to knockout 23, with
    // keys 14 and 15 and animations 340 and 339.
    awayFighter_.strength = 1;
    StartFightOutcome(1, 0);
    EXPECT_EQ(g_fightRecord.currentOutcome, 23);
    EXPECT_EQ(homeFighter_.stateKey, 14);
    EXPECT_EQ(awayFighter_.stateKey, 15);
    EXPECT_EQ(homeAnimation_.lastPlay.number, 340);
    EXPECT_EQ(awayAnimation_.lastPlay.number, 339);

    awayFighter_.strength = 90;
    // Key 11 of the knockout drains the hit fighter from 90 to 0 and, since team 0 acts, sends one
    // event whose only argument is 0.
    DispatchFightEvents(11);
    EXPECT_EQ(awayFighter_.strength, 0);
    ASSERT_EQ(outputs_.events.size(), 1u) << "team 0 acts: the hit is heard";
    EXPECT_EQ(outputs_.events[0].id, 0x20009u);
    EXPECT_EQ(outputs_.events[0].args, std::vector<std::int32_t>{0});
    // Key 12 adds an effect of kind 25 for the hit fighter's slot 25.
    DispatchFightEvents(12);
    ASSERT_EQ(outputs_.effects.size(), 1u);
    EXPECT_EQ(outputs_.effects[0].kind, 25);
    EXPECT_EQ(outputs_.effects[0].slot, 25);

    homeFighter_.strength = 1;
    // With team 1 acting against a home strength of 1, outcome 22 is remapped to 24, and its key
    // 10 adds no event.
    StartFightOutcome(22, 1);
    EXPECT_EQ(g_fightRecord.currentOutcome, 24);
    DispatchFightEvents(10);
    EXPECT_EQ(outputs_.events.size(), 1u) << "team 1 acts: no sound";
}

TEST_F(FightResolutionTest, AnyOtherBlowLeavesTheHitFighterAtLeastOne)
{
    awayFighter_.strength = 127;
    StartFightOutcome(6, 0);
    EXPECT_EQ(g_fightRecord.currentOutcome, 6);
    awayFighter_.strength = 3;
    // The fixed seed puts this draw between 100 and 119, far above the strength of 3, yet the
    // drain stops at 1 because no knockout was reached.
    DispatchFightEvents(7);  // a draw of 100 to 119
    EXPECT_EQ(awayFighter_.strength, 1);

    g_aiTuning.fightsDisabled = 1;
    awayFighter_.strength = 3;
    // Resetting the dispatched key lets key 7 run again under the same outcome; otherwise it would
    // be skipped as already dispatched.
    g_fightRecord.dispatchedKey = -1;
    DispatchFightEvents(7);
    EXPECT_EQ(awayFighter_.strength, 3) << "no blow drains while fights are disabled";
}

TEST_F(FightResolutionTest, EventsOfAKeyRunOncePerOutcome)
{
    awayFighter_.strength = 127;
    StartFightOutcome(2, 0);
    // The second dispatch of key 10 runs nothing, and only the new key 9 adds an effect.
    DispatchFightEvents(10);
    DispatchFightEvents(10);
    EXPECT_EQ(outputs_.effects.size(), 1u);
    DispatchFightEvents(9);
    EXPECT_EQ(outputs_.effects.size(), 2u);
    homeFighter_.strength = 127;
    // This time team 1 acts, so key 9 runs again and the effect goes to the home fighter's slot 5.
    StartFightOutcome(1, 1);
    DispatchFightEvents(9);
    EXPECT_EQ(outputs_.effects.size(), 3u) << "a new outcome runs the key again";
    EXPECT_EQ(outputs_.effects.back().slot, 5);
}

TEST_F(FightResolutionTest, AWeakSkaterMayLoseHisHelmetButAGoalieNever)
{
    ActorRecord record;
    home_.SetRenderRecord(&record);
    const FightEvent check{FightHelmetCheck, 1, 9, 0, 0, 0};
    // Team 1 acts, so the home fighter is the one hit, and at strength 49 he gets a world object
    // slot and a placed actor record.
    g_fightRecord.actingTeam = 1;
    homeFighter_.strength = 49;
    FightHelmetCheck(check);
    EXPECT_NE(home_.GetWorldObjectSlot(), -1);
    EXPECT_FALSE(record.GetSimulationFlags() & kActorNotPlaced);
    home_.ReleaseWorldObjectSlot();

    AITest::Skater goalie(18, 0, kActorKindGoalie);
    ActorRecord goalieRecord;
    goalie.SetRenderRecord(&goalieRecord);
    homeFighter_.actor = &goalie;
    FightHelmetCheck(check);
    EXPECT_EQ(goalie.GetWorldObjectSlot(), -1);
    // The local record goes out of scope before the fixture's home_ does, so the pointer to it is
    // cleared first.
    home_.SetRenderRecord(nullptr);
}

TEST_F(FightResolutionTest, InFightModeZeroNoComputerDrawEverPicksAnAction)
{
    g_aiTuning.fightMode = 0;
    // Offsets of 5000 would make any draw pick if the mode allowed it, so every zero below comes
    // from fight mode 0.
    g_aiTuning.fightOffsetA = g_aiTuning.fightOffsetB = g_aiTuning.fightOffsetC = 5000;
    home_.SetAttribute(0, 17, 100);
    for (const FightAction* record = FightActionTable(); record->stateKey != -1; ++record) {
        if (!record->decision) continue;
        EXPECT_EQ(record->decision(&home_, *record), 0) << "record " << RecordIndex(record);
    }
    homeAnimation_.frame = 0;
    homeFighter_.stateKey = 0;
    // The random state is compared to show that the step consumes no random numbers in mode 0.
    const std::uint32_t before = GetAIRandState();
    FightDecisionStep(&home_);
    EXPECT_EQ(GetAIRandState(), before) << "the step draws nothing";
    EXPECT_EQ(homeFighter_.requestedAction, 0);
}

TEST_F(FightResolutionTest, TheComputersDrawsTakeTheirChancesFromTheTuningAndTheFightingAttribute)
{
    home_.SetAttribute(0, 17, 100);
    g_aiTuning.fightOffsetA = 1600;  // punches always
    g_aiTuning.fightOffsetB = -100;  // replies never: -125 for draw A, -20 for draw B
    const FightAction& punch = FightActionTable()[0];
    const FightAction& reply = FightActionTable()[1];
    // Record 0 picks with offset A at 1600, while record 1 gets offset B's -125 and never picks.
    EXPECT_EQ(FightDrawA(&home_, punch), 1);
    EXPECT_EQ(FightDrawA(&home_, reply), 0);
    g_aiTuning.fightMode = 1;
    EXPECT_EQ(FightDrawA(&home_, punch), 0) << "draw A needs fight mode 2";
    g_aiTuning.fightOffsetC = 1500;  // 100 + 1500: always
    EXPECT_EQ(FightDrawC(&home_, FightActionTable()[13]), 1);
    EXPECT_EQ(FightDrawB(&home_, FightActionTable()[5]), 0);

    // Phase 3 is not the duel, so the step neither requests an action nor records one.
    g_fightRecord.phase = 3;
    FightDecisionStep(&home_);
    EXPECT_EQ(homeFighter_.requestedAction, 0);
    EXPECT_EQ(homeFighter_.lastAction, 0) << "nothing happens outside the duel";
    g_fightRecord.phase = kFightPhaseDuel;
    g_aiTuning.fightMode = 2;
    FightDecisionStep(&home_);
    EXPECT_EQ(homeFighter_.requestedAction, 1) << "the first record whose draw picks is requested";
}

TEST_F(FightResolutionTest, ABoostedBlowAddsFifteenAndTriplesItsSpread)
{
    // A boost chance of 1000 makes every one of the 20 draws boosted: the base 40 plus 15 gives
    // 55, and the spread of 18 times 3 gives 54, so draws land in [55, 109).
    g_aiTuning.fightBoostChance = 1000;
    homeFighter_.power = 40;
    const FightEvent blow{FightStrengthDrain, 1, 6, 100, 45, 1};  // a = 40, spread 18 x 3
    for (int i = 0; i < 20; ++i) {
        const std::int32_t drawn = FightStrengthDraw(homeFighter_, blow);
        EXPECT_GE(drawn, 55);
        EXPECT_LT(drawn, 55 + 54);
    }
    const std::uint32_t before = GetAIRandState();
    // A value of 2 leaves the random state untouched, while -1 advances it.
    BurnRandomIfMarked({BurnRandomIfMarked, 0, 0, 2, 0, 0});
    EXPECT_EQ(GetAIRandState(), before);
    BurnRandomIfMarked({BurnRandomIfMarked, 0, 0, -1, 0, 0});
    EXPECT_NE(GetAIRandState(), before);
}

TEST_F(FightResolutionTest, AFighterIsPlacedOnHisMarkAtRestFacingAsTheHolderSays)
{
    // The fighter starts 25 high; placing puts him at the holder's x and z at height 0, turns him
    // to the holder's heading and zeroes his vertical velocity.
    home_.PlacedBody().Place(10.0f, 25.0f, 30.0f);
    const FightAnimHolder holder{&home_, 0, 0, -120.0f, 640.0f, CAngle(2.0f)};
    PlaceFighter(holder);
    const CTrajectory& body = *home_.GetBody();
    EXPECT_FLOAT_EQ(body.GetPosition().x, -120.0f);
    EXPECT_FLOAT_EQ(body.GetPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(body.GetPosition().z, 640.0f);
    EXPECT_FLOAT_EQ(body.GetHeading().Value(), 2.0f);
    EXPECT_FLOAT_EQ(body.GetVelocity().y, 0.0f);
}
