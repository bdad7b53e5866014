// Conditions on actors: the puck carrier and its team, whether an actor is
// free for a new move, the opposite sector, the code parities, the own-side
// tests, the speed ratio and the control states.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/actors/ActorConditions.h"
#include "cmn/ai/control/PlayStateRecord.h"
#include "cmn/ai/pairs/PairManager.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/tuning/AITuning.h"

#include <gtest/gtest.h>

using ZK::Math::kPi;

namespace {

// Puts a test puck and two skaters into the global puck pointer and the slot table, at slots 3 and
// 24. Pairing starts out empty.
class ActorConditionsTest : public ::testing::Test {
protected:
    ActorConditionsTest()
    {
        g_aiPuck = &puck_;
        g_aiActorSlotTable[3] = &home_;
        g_aiActorSlotTable[24] = &away_;
        // No pair manager by default; only the pair test installs one of its own.
        g_pairManager = nullptr;
    }
    ~ActorConditionsTest() override
    {
        // Empties the two slots and the control records, so later tests find them clear.
        g_aiActorSlotTable[3] = g_aiActorSlotTable[24] = nullptr;
        ClearControlRecords();
    }

    // These members are initialised before the constructor body runs. They therefore capture the
    // puck pointer, the pair manager and the tuning before the body or a test overwrites them.
    AITest::KeepGlobal<tPuck*> puckPointer_{g_aiPuck};
    AITest::KeepGlobal<CPairManager*> pairs_{g_pairManager};
    AITest::KeepGlobal<CAITuning> tuning_{g_aiTuning};
    AITest::Puck puck_;
    AITest::Skater home_{3};
    AITest::Skater away_{24};
};

}  // namespace

TEST_F(ActorConditionsTest, TheCarrierAndItsTeam)
{
    EXPECT_FALSE(IsPuckCarrier(&home_));
    EXPECT_FALSE(IsSameTeamAsCarrier(&home_));
    // The carrier is slot 24, which is away_. Home is neither the carrier nor on the carrier's
    // team.
    puck_.SetCarrierSlot(24);
    EXPECT_TRUE(IsPuckCarrier(&away_));
    EXPECT_FALSE(IsPuckCarrier(&home_));
    EXPECT_FALSE(IsSameTeamAsCarrier(&home_));
    EXPECT_TRUE(IsSameTeamAsCarrier(&away_));
    // With no puck at all, both tests answer false.
    g_aiPuck = nullptr;
    EXPECT_FALSE(IsPuckCarrier(&away_));
    EXPECT_FALSE(IsSameTeamAsCarrier(&away_));
}

TEST_F(ActorConditionsTest, AnActorLeadingAPairChangingLinesOrFrozenIsEngaged)
{
    // A fresh skater with no line change, no freeze time and no pair counts as unengaged.
    EXPECT_TRUE(IsActorUnengaged(&home_));

    home_.SetLineChangeState(2);
    EXPECT_FALSE(IsActorUnengaged(&home_));
    home_.SetLineChangeState(0);

    home_.SetFrozenTime(30);
    EXPECT_FALSE(IsActorUnengaged(&home_));
    home_.SetFrozenTime(0);

    CPairManager pairs(CPairManager::kEntryCount, CPairManager::kRecordCount);
    g_pairManager = &pairs;
    // Links slots 3 and 24, with home_ as the first (leading) member of the pair.
    CPairRecord* record = pairs.LinkPair(3, 24);
    record->SetKind(2);
    EXPECT_TRUE(IsActorUnengaged(&home_));  // leads only a pair of kind 1
    record->SetKind(1);
    EXPECT_FALSE(IsActorUnengaged(&home_));
    EXPECT_TRUE(IsActorUnengaged(&away_));  // the second of the pair
}

TEST_F(ActorConditionsTest, TheOppositeSectorAndTheCodeParities)
{
    // With the skater at the origin, a target ahead gives sector 4, one behind gives 0, and one
    // along +x gives 6.
    home_.PlacedBody().Place(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(GetOppositeSector(&home_, {0.0f, 0.0f, 100.0f}), 4);   // straight ahead
    EXPECT_EQ(GetOppositeSector(&home_, {0.0f, 0.0f, -100.0f}), 0);  // straight behind
    EXPECT_EQ(GetOppositeSector(&home_, {100.0f, 0.0f, 0.0f}), 6);

    // The range 8 to 27 covers both bounds. Even codes are 10 to 24 and odd codes 11 to 25, so 8,
    // 9, 26 and 27 are neither.
    for (std::int32_t code = 8; code <= 27; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(IsEvenCode(code), code >= 10 && code <= 24 && code % 2 == 0);
        EXPECT_EQ(IsOddCode(code), code >= 11 && code <= 25 && code % 2 == 1);
    }
}

TEST_F(ActorConditionsTest, TheOwnSideFollowsTheSideTheRoleAndTheAttackDirection)
{
    struct Case {
        float x;
        std::int32_t role;
        bool positiveEnd, own;
    };
    // Role 0 attacking the positive end counts x >= 0 as its own side, x = 0 included. Role 1
    // flips the side. Both cases that do not attack the positive end come out as not own.
    const Case cases[] = {
        {10.0f, 0, true, true},  {-10.0f, 0, true, false}, {0.0f, 0, true, true},
        {10.0f, 1, true, false}, {-10.0f, 1, true, true},  {10.0f, 0, false, false},
        {-10.0f, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " role " << c.role << " positive " << c.positiveEnd);
        AITest::Skater skater(5, c.role);
        skater.PlacedBody().Place(c.x, 0.0f, 0.0f);
        skater.SetAttacksPositiveEnd(c.positiveEnd);
        EXPECT_EQ(IsOnOwnSide(&skater), c.own);
    }
}

TEST_F(ActorConditionsTest, AMoveTargetBehindCountsAgainstTheOwnSide)
{
    home_.PlacedBody().Place(0.0f, 0.0f, 0.0f);
    home_.SetAttacksPositiveEnd(true);
    home_.GetTactician()->SetTarget(0.0f, 0.0f, 500.0f, false);  // sector 0
    EXPECT_TRUE(IsTargetOnOwnSide(&home_));
    home_.GetTactician()->SetTarget(0.0f, 0.0f, -500.0f, false);  // sector 4
    EXPECT_FALSE(IsTargetOnOwnSide(&home_));
    // Flipping the attack direction turns the same target, in sector 4, into an own-side one.
    home_.SetAttacksPositiveEnd(false);
    EXPECT_TRUE(IsTargetOnOwnSide(&home_));
}

TEST_F(ActorConditionsTest, TheSpeedRatio)
{
    // Worked threshold: 40 * 0.5 = 20. A motion of exactly 20 is not above it and 20.5 is, so the
    // comparison is strict.
    g_aiTuning.speedRatioScale = 40.0f;
    g_aiTuning.speedRatio = 0.5f;
    home_.PlacedBody().SetMotion(20.0f);
    EXPECT_FALSE(IsAboveSpeedRatio(&home_));
    home_.PlacedBody().SetMotion(20.5f);
    EXPECT_TRUE(IsAboveSpeedRatio(&home_));
}

TEST_F(ActorConditionsTest, TheControlStatesSevenAndEight)
{
    // States 6 and 9 on either side of 7 and 8 show that each test matches its state exactly.
    for (std::int32_t state : {0, 6, 7, 8, 9}) {
        SCOPED_TRACE(state);
        home_.GetControlRecord()->state = state;
        EXPECT_EQ(IsInControlState7(&home_), state == 7);
        EXPECT_EQ(IsInControlState8(&home_), state == 8);
        EXPECT_EQ(IsInControlState7or8(&home_), state == 7 || state == 8);
    }
    // The actor's control record is the global one at its slot, 3, and two slots get different
    // records.
    EXPECT_EQ(home_.GetControlRecord(), GetControlRecord(3));
    EXPECT_NE(away_.GetControlRecord(), home_.GetControlRecord());
}
