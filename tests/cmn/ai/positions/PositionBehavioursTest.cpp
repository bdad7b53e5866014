// Positional behaviours run through an actor's role record, holding position
// facing the puck, and the offset along the rink of each position code.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/positions/PositionBehaviours.h"

#include <gtest/gtest.h>

namespace {

// Counts the runs of CountingBehaviour; the fixture resets it for each test.
std::int32_t g_behaviourRuns = 0;

bool CountingBehaviour(tCanSkate*)
{
    ++g_behaviourRuns;
    return true;
}

class PositionBehavioursTest : public ::testing::Test {
protected:
    PositionBehavioursTest()
    {
        g_behaviourRuns = 0;
        // CountingBehaviour is put in the move-to-spot slot, and the destructor sets the slot back
        // to nullptr so it is not left behind for other tests.
        g_positionBehaviourTable[kMoveToSpotBehaviourIndex] = CountingBehaviour;
    }
    ~PositionBehavioursTest() override { g_positionBehaviourTable[kMoveToSpotBehaviourIndex] = nullptr; }

    AITest::Skater skater_{2};
};

}  // namespace

TEST_F(PositionBehavioursTest, RunningARequestClearsItsPendingFlag)
{
    // The one-argument overload reads the request from the skater's role record, so changes
    // through this reference reach it.
    PositionBehaviourRequest& request = skater_.GetRoleRecord().behaviour;
    request = {kMoveToSpotBehaviourIndex, 1};
    EXPECT_TRUE(RunPositionBehaviour(&skater_));
    EXPECT_EQ(g_behaviourRuns, 1);
    EXPECT_EQ(request.pending, 0);

    // The two-argument form takes the request directly. Index none returns false but still clears
    // pending, unlike the role-record path below.
    PositionBehaviourRequest none{kNoPositionBehaviourIndex, 1};
    EXPECT_FALSE(RunPositionBehaviour(&none, &skater_));
    EXPECT_EQ(none.pending, 0);

    // Through the role record, index 0 runs nothing and leaves the flag.
    request = {kNoPositionBehaviourIndex, 1};
    EXPECT_FALSE(RunPositionBehaviour(&skater_));
    EXPECT_EQ(request.pending, 1);

    // An index equal to the table size runs nothing, so the count stays 1.
    PositionBehaviourRequest outside{kPositionBehaviourCount, 1};
    EXPECT_FALSE(RunPositionBehaviour(&outside, &skater_));
    EXPECT_EQ(g_behaviourRuns, 1);
}

TEST_F(PositionBehavioursTest, HoldingPositionStopsAtTheActorsOwnSpot)
{
    // The target takes the body's x and z, with y set to 0. Speed scale 0 and arrival mode 1 hold
    // the skater on his own spot.
    skater_.PlacedBody().Place(120.0f, 30.0f, -800.0f);
    skater_.GetRoleRecord().behaviour = {kHoldPositionBehaviourIndex, 1};
    EXPECT_TRUE(RunPositionBehaviour(&skater_));
    const CTactician* goal = skater_.GetTactician();
    EXPECT_FLOAT_EQ(goal->GetTarget().x, 120.0f);
    EXPECT_FLOAT_EQ(goal->GetTarget().y, 0.0f);
    EXPECT_FLOAT_EQ(goal->GetTarget().z, -800.0f);
    EXPECT_FLOAT_EQ(goal->GetSpeedScale(), 0.0f);
    EXPECT_EQ(goal->GetArrivalMode(), 1);
}

TEST_F(PositionBehavioursTest, NetOffsetByPositionCode)
{
    AITest::Net attacked(45, 4166.0f);
    AITest::Net own(44, -4166.0f);
    skater_.SetNets(&attacked, &own);
    // Codes 0 to 8 are checked with the attacked net at +4166; codes 4 and 6 to 8 give no offset.
    const float expected[] = {-192.0f, -96.0f, -192.0f, 192.0f, 0.0f, 96.0f, 0.0f, 0.0f, 0.0f};
    for (std::int8_t code = 0; code < 9; ++code) {
        skater_.GetRoleRecord().positionCode = code;
        EXPECT_FLOAT_EQ(GetPositionNetOffset(&skater_), expected[code]) << "code " << int{code};
    }
    // With the nets swapped, code 1 flips from -96 to 96.
    skater_.SetNets(&own, &attacked);
    skater_.GetRoleRecord().positionCode = 1;
    EXPECT_FLOAT_EQ(GetPositionNetOffset(&skater_), 96.0f);
}
