// The move queries: the predicted puck position, move instances by actor and
// keys, the carrier's puck-side window by octant, and the rush value choice.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/moveselect/MoveQueries.h"
#include "cmn/ai/puckpath/PuckPredictor.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/team/TeamAI.h"
#include "cmn/ai/tuning/AITuning.h"

#include <gtest/gtest.h>

#include <cmath>

using ZK::Math::Vector3;

namespace {

class PathPredictor : public CPuckPredictor {
public:
    PathPredictor()
    {
        for (std::int32_t i = 0; i < kPathLength; ++i) path_[i] = {static_cast<float>(i), 0.0f, 0.0f};
    }
};

class MoveQueriesTest : public ::testing::Test {
protected:
    MoveQueriesTest()
    {
        g_puckPredictor = &predictor_;
        g_aiPuck = &puck_;
        g_aiActorSlotTable[3] = &carrier_;
        g_teamAITable[0] = &home_;
        g_teamAITable[1] = &away_;
        carrier_.SetNets(&attacked_, &own_);
        g_aiTuning.rushValue[0] = 10.0f;
        g_aiTuning.rushValue[1] = 20.0f;
    }
    ~MoveQueriesTest() override { g_aiActorSlotTable[3] = nullptr; }

    // The carrier at the origin facing +z towards the net at +4166, the puck
    // at the given heading seen from it.
    void PlacePuckAt(float heading, float distance = 50.0f)
    {
        puck_.PlacedBody().Place(distance * std::sin(heading), 0.0f, distance * std::cos(heading));
    }

    AITest::KeepGlobal<CPuckPredictor*> predictorPointer_{g_puckPredictor};
    AITest::KeepGlobal<tPuck*> puckPointer_{g_aiPuck};
    AITest::KeepGlobal<CTeamAI*> home0_{g_teamAITable[0]};
    AITest::KeepGlobal<CTeamAI*> away1_{g_teamAITable[1]};
    AITest::KeepGlobal<CAITuning> tuning_{g_aiTuning};
    PathPredictor predictor_;
    AITest::Puck puck_;
    AITest::Net attacked_{45, 4166.0f};
    AITest::Net own_{44, -4166.0f};
    AITest::Skater carrier_{3, 1};
    CTeamAI home_{0};
    CTeamAI away_{1};
};

}  // namespace

TEST_F(MoveQueriesTest, PredictedPuckFollowsThePathOrTheCarrier)
{
    Vector3 p{};
    PredictPuckPositionAt(&p, 100);
    EXPECT_FLOAT_EQ(p.x, 59.0f);
    PredictPuckPositionAt(&p, 7);
    EXPECT_FLOAT_EQ(p.x, 7.0f);

    puck_.SetCarrierSlot(3);
    carrier_.PlacedBody().Place(10.0f, 5.0f, 20.0f);
    carrier_.GetBody()->SetVelocity({1.0f, 0.5f, -2.0f});
    PredictPuckPositionAt(&p, 4);
    EXPECT_FLOAT_EQ(p.x, 14.0f);
    EXPECT_FLOAT_EQ(p.y, 7.0f);
    EXPECT_FLOAT_EQ(p.z, 12.0f);
}

TEST_F(MoveQueriesTest, MoveInstancesByActorAndKeys)
{
    AITest::Skater other(5);
    const MoveInstance list[] = {
        {&other, 3, 9}, {&carrier_, -3, 9}, {&carrier_, 3, 8}, {&carrier_, 3, 9}, {&other, 1, 8},
    };
    EXPECT_EQ(FindMoveInstance(list, 5, &carrier_, 3, 9), &list[3]);
    EXPECT_EQ(FindMoveInstance(list, 5, &carrier_, -3, 9), &list[1]);
    EXPECT_EQ(FindMoveInstance(list, 5, &carrier_, 1, 8), nullptr);
    EXPECT_EQ(FindMoveInstance(list, 0, &carrier_, 3, 9), nullptr);

    MoveInstance out[5];
    ASSERT_EQ(CollectMoveInstances(list, 5, 8, out), 2);
    EXPECT_EQ(out[0].actor, &carrier_);
    EXPECT_EQ(out[1].actor, &other);
    EXPECT_EQ(CollectMoveInstances(list, 5, 7, out), 0);
}

TEST_F(MoveQueriesTest, PuckSideWindowByOctantTowardsTheNet)
{
    EXPECT_FALSE(PuckSideWindowTest(&carrier_));  // not the carrier
    puck_.SetCarrierSlot(3);
    const float pi = ZK::Math::kPi;

    // Octant 0, the puck far from the net: the window of octant 1, centred
    // 270 degrees back from the net for role one (on its right), 60 degrees
    // wide while the side value is negative, else 45; the puck lies 52
    // degrees off the centre.
    PlacePuckAt(pi / 2.0f + 0.9f);
    carrier_.GetRoleRecord().sideValue = -1.0f;
    EXPECT_TRUE(PuckSideWindowTest(&carrier_));
    carrier_.GetRoleRecord().sideValue = 1.0f;
    EXPECT_FALSE(PuckSideWindowTest(&carrier_));
    carrier_.GetTactician()->SetSpeedScale(1.5f);  // past its end
    EXPECT_FALSE(PuckSideWindowTest(&carrier_));
    carrier_.GetTactician()->SetSpeedScale(1.0f);

    // Octant 0 near the net: the sign of the puck's heading.
    carrier_.PlacedBody().Place(0.0f, 0.0f, 3600.0f);
    puck_.PlacedBody().Place(20.0f, 0.0f, 3650.0f);
    EXPECT_TRUE(PuckSideWindowTest(&carrier_));
    puck_.PlacedBody().Place(-20.0f, 0.0f, 3650.0f);
    EXPECT_FALSE(PuckSideWindowTest(&carrier_));

    // Octants 2 and 3 whatever the puck; 4 by the sign; beyond 4 never. The
    // octants are mirrored for role one: facing 90 degrees puts the net in
    // octant 2.
    struct Case {
        float facing;
        float puckX;
        bool expected;
    };
    const Case cases[] = {
        {pi / 2.0f, 30.0f, true},  {pi / 2.0f, -30.0f, true},         {3.0f * pi / 4.0f, 0.0f, true},
        {pi, 30.0f, true},         {pi, -30.0f, false},                {-3.0f * pi / 4.0f, 30.0f, false},
    };
    for (const Case& c : cases) {
        carrier_.PlacedBody().Place(0.0f, 0.0f, 0.0f, c.facing);
        puck_.PlacedBody().Place(c.puckX, 0.0f, 40.0f);
        EXPECT_EQ(PuckSideWindowTest(&carrier_), c.expected) << "facing " << c.facing << " puck x " << c.puckX;
    }
}

TEST_F(MoveQueriesTest, RushValueByControlKindAndTheOtherTeamsRush)
{
    EXPECT_FLOAT_EQ(ChooseRushValue(&carrier_), 10.0f);
    away_.SetRushFlag(1);
    EXPECT_FLOAT_EQ(ChooseRushValue(&carrier_), 20.0f);
    puck_.SetCarrierSlot(3);
    EXPECT_FLOAT_EQ(ChooseRushValue(&carrier_), 10.0f);
    puck_.SetCarrierSlot(-1);
    carrier_.SetControllerIndex(0);
    EXPECT_FLOAT_EQ(ChooseRushValue(&carrier_), 10.0f);
    AITest::Skater goalie(18, 0, kActorKindGoalie);
    away_.SetRushFlag(0);
    EXPECT_FLOAT_EQ(ChooseRushValue(&goalie), 20.0f);
}
