// The face-off spot of a restart: centre ice for period ends, goals, penalty
// shots and the shootout; otherwise the side and row that the stoppage
// reason reads from the puck, the last controller, the last toucher, the
// pending call, the penalized players, the nets and the teams' ends.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/actors/Coach.h"
#include "cmn/ai/match/FaceoffSpot.h"
#include "cmn/ai/match/RefereeCallRecord.h"
#include "cmn/ai/penalties/PenaltyCalls.h"
#include "cmn/ai/skaterplay/MatchAIGlobals.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/team/TeamAI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

using SideRow = std::pair<std::int32_t, std::int32_t>;

// The puck, both nets, both coaches (team 0 attacks the positive end), a
// skater of team 0 that last controlled the puck and team 1's goalie, all in
// the actor tables; restored afterwards.
class FaceoffSpotTest : public ::testing::Test {
protected:
    FaceoffSpotTest()
    {
        std::copy(std::begin(g_aiActorSlotTable), std::end(g_aiActorSlotTable), savedSlots_);
        std::copy(std::begin(g_aiNetTable), std::end(g_aiNetTable), savedNets_);
        g_aiNetTable[0] = &net0_;
        g_aiNetTable[1] = &net1_;
        g_aiPuck = &puck_;
        g_aiActorSlotTable[kFirstCoachSlot] = &coach0_;
        g_aiActorSlotTable[kFirstCoachSlot + 1] = &coach1_;
        g_aiActorSlotTable[skater_.GetSlot()] = &skater_;
        g_aiActorSlotTable[goalie_.GetSlot()] = &goalie_;
        coach0_.SetNets(true);
        coach1_.SetNets(false);
        skater_.SetNets(&net1_, &net0_);
        skater_.SetAttacksPositiveEnd(true);
        goalie_.SetNets(&net0_, &net1_);
        g_matchAIGlobals = {};
        g_matchAIGlobals.lastPuckController = &skater_;
        g_matchRecord.period = 1;
        g_matchRecord.penaltyShotOrShootout = 0;
        g_matchRecord.lastTouchIndex = skater_.GetSlot();
        g_penaltyCallList = {};
    }
    ~FaceoffSpotTest() override
    {
        std::copy(std::begin(savedSlots_), std::end(savedSlots_), g_aiActorSlotTable);
        std::copy(std::begin(savedNets_), std::end(savedNets_), g_aiNetTable);
    }

    // The side and row written.
    SideRow Spot(std::int32_t reason, const CTeamAI* teamAI = nullptr)
    {
        ChooseFaceoffSpot(teamAI, reason);
        return {g_matchAIGlobals.faceoff.side, g_matchAIGlobals.faceoff.row};
    }
    void PlacePuck(float x, float z) { puck_.PlacedBody().Place(x, 0.0f, z); }

    AITest::KeepGlobal<MatchAIGlobals> globals_{g_matchAIGlobals};
    AITest::KeepGlobal<MatchRecord> match_{g_matchRecord};
    AITest::KeepGlobal<tPuck*> puckPointer_{g_aiPuck};
    AITest::KeepGlobal<PenaltyCallList> calls_{g_penaltyCallList};
    AITest::KeepGlobal<RefereeCallRecord> refCall_{g_refereeCallRecord};
    AITest::Net net0_{44, -4166.0f};
    AITest::Net net1_{45, 4166.0f};
    AITest::Puck puck_;
    tCoach coach0_{42};
    tCoach coach1_{43};
    AITest::Skater skater_{5};
    AITest::Skater goalie_{38, 0, kActorKindGoalie};

private:
    CAIObject* savedSlots_[kActorSlotCount];
    tNet* savedNets_[2];
};

}  // namespace

TEST_F(FaceoffSpotTest, PeriodEndsGoalsPenaltyShotsAndTheShootoutGoToCentreIce)
{
    PlacePuck(-500.0f, 3000.0f);
    for (std::int32_t reason : {3, 9, 33}) {
        SCOPED_TRACE(reason);
        EXPECT_EQ(Spot(reason), SideRow(1, 2));
    }
    g_matchRecord.period = kPeriodShootout;
    EXPECT_EQ(Spot(14), SideRow(1, 2));
}

TEST_F(FaceoffSpotTest, AnOrdinaryStoppageOfALoosePuckFollowsThePucksDepth)
{
    struct Case {
        float x, z;
        std::uint8_t side, row;
    } const cases[] = {
        {-1.0f, -2000.0f, 0, 0}, {0.0f, -1324.0f, 2, 1}, {10.0f, -1.0f, 2, 1},
        {10.0f, 0.0f, 2, 3},  // exactly at centre: the positive neutral dot
        {-10.0f, 1323.0f, 0, 3}, {-10.0f, 1324.0f, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z);
        PlacePuck(c.x, c.z);
        EXPECT_EQ(Spot(2), SideRow(c.side, c.row));
    }
}

TEST_F(FaceoffSpotTest, AControlledPuckOrAPenaltyShotTakesTheSpotFromThePlayers)
{
    PlacePuck(-100.0f, -3000.0f);
    g_matchAIGlobals.puckController = &skater_;
    skater_.PlacedBody().Place(200.0f, 0.0f, 1400.0f);
    EXPECT_EQ(Spot(2), SideRow(2, 3));  // deep, at the end the skater's team attacks
    skater_.SetAttacksPositiveEnd(false);
    EXPECT_EQ(Spot(2), SideRow(2, 4));
    skater_.PlacedBody().Place(200.0f, 0.0f, -1400.0f);
    EXPECT_EQ(Spot(2), SideRow(2, 1));

    g_matchRecord.penaltyShotOrShootout = 1;
    g_matchRecord.shootoutTeam = 1;  // team 1 attacks the net at negative z
    EXPECT_EQ(Spot(2), SideRow(0, 0));
}

TEST_F(FaceoffSpotTest, ReasonsSixAndEightUseTheEndOfADefendedNet)
{
    PlacePuck(300.0f, 100.0f);
    EXPECT_EQ(Spot(6), SideRow(2, 0));  // the skater's team defends the negative end
    g_penaltyCallList.penalizedCount[1] = 1;  // the other team short-handed
    EXPECT_EQ(Spot(6), SideRow(2, 1));

    const CTeamAI away(1);
    EXPECT_EQ(Spot(8, &away), SideRow(2, 4));
}

TEST_F(FaceoffSpotTest, ReasonSevenWithACallPendingAndNoCarrierUsesTheLastController)
{
    skater_.PlacedBody().Place(-50.0f, 0.0f, 0.0f);
    PlacePuck(500.0f, -20.0f);
    struct Case {
        std::uint8_t call;
        bool endByte;
        std::int32_t carrier;
        std::uint8_t side, row;
    } const cases[] = {
        {kPendingCallFirstTeam, true, -1, 0, 0}, {kPendingCallFirstTeam, false, -1, 0, 4},
        {3, true, -1, 0, 1},                     {kPendingCallBothTeams, false, -1, 0, 3},
        {kNoPendingCall, true, -1, 2, 1},        {kPendingCallFirstTeam, true, 7, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.call) << " " << c.endByte << " " << c.carrier);
        g_matchAIGlobals.pendingCall = c.call;
        skater_.SetAttacksPositiveEnd(c.endByte);
        puck_.SetCarrierSlot(c.carrier);
        EXPECT_EQ(Spot(7), SideRow(c.side, c.row));
    }
}

TEST_F(FaceoffSpotTest, ReasonsTenAndTwelveFollowTheLastTouch)
{
    PlacePuck(-300.0f, 2000.0f);
    skater_.PlacedBody().Place(100.0f, 0.0f, -1500.0f);
    EXPECT_EQ(Spot(10), SideRow(2, 0));  // deep in the end the skater's team defends
    skater_.SetAttacksPositiveEnd(false);
    EXPECT_EQ(Spot(12), SideRow(2, 1));

    g_matchRecord.lastTouchIndex = goalie_.GetSlot();  // the goalie's net at positive z
    EXPECT_EQ(Spot(12), SideRow(0, 4));
}

TEST_F(FaceoffSpotTest, ReasonFifteenComparesTheMovedNetWithTheCallingTeamsEnd)
{
    PlacePuck(-10.0f, -100.0f);
    g_refereeCallRecord.team = 0;  // team 0 attacks the positive end
    EXPECT_EQ(Spot(15), SideRow(0, 0));   // no net moves: the puck's half, negative
    net1_.GetBody()->SetSpeed(2.0f);
    EXPECT_EQ(Spot(15), SideRow(0, 3));
    g_refereeCallRecord.team = 1;
    EXPECT_EQ(Spot(15), SideRow(0, 4));
    EXPECT_EQ(Spot(14), SideRow(0, 0));
}
