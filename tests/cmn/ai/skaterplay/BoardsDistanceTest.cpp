// Distances to the boards of the standard rink: the signed distance along
// the face met on the way out, its margin, the at-or-beyond test in the
// centre cell, along the side boards, the end boards and a corner, and the
// lane test of a player's depth.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/playerai/PlayerAI.h"
#include "cmn/ai/skaterplay/BoardsDistance.h"
#include "cmn/ai/skaterplay/BuiltRinkFixture.h"
#include "cmn/ai/skaterplay/LaneTest.h"

#include <gtest/gtest.h>

#include <cmath>

using ZK::Math::Vector3;

namespace {

using BoardsDistanceTest = AITest::BuiltRinkFixture;

}  // namespace

// Distances are positive inside the rink. A point at x 2000 is 40 in from the side face at 2040,
// whose normal points back in along -x. The end face at z -4800 has its normal along +z.
TEST_F(BoardsDistanceTest, TheSignedDistanceIsMeasuredAlongTheFaceMetOnTheWayOut)
{
    Vector3 normal{};
    EXPECT_NEAR(GetSignedDistanceToBoards({2000.0f, 30.0f, 100.0f}, &normal, 0.0f), 40.0f, 1e-3f);
    EXPECT_NEAR(normal.x, -1.0f, 1e-5f);
    EXPECT_NEAR(normal.z, 0.0f, 1e-5f);
    // The y of 30 in the first call does not change the 40, and the margin of 15 brings it down to
    // 25.
    EXPECT_NEAR(GetSignedDistanceToBoards({2000.0f, 0.0f, 100.0f}, &normal, 15.0f), 25.0f, 1e-3f) << "less the margin";
    EXPECT_NEAR(GetSignedDistanceToBoards({-100.0f, 0.0f, -4700.0f}, &normal, 0.0f), 100.0f, 1e-3f);
    EXPECT_NEAR(normal.z, 1.0f, 1e-5f);
    // From the origin no face is met, so the sentinel value comes back.
    EXPECT_EQ(GetSignedDistanceToBoards({0.0f, 0.0f, 0.0f}, &normal, 0.0f), kNoSurfaceDistance) << "no way out";
}

TEST_F(BoardsDistanceTest, APointIsAtOrBeyondTheBoardsOnlyOutsideTheCentreCell)
{
    struct Case {
        const char* name;
        Vector3 point;
        std::int32_t cell;
        bool beyond;
        float distance;  // about
    };
    const Case cases[] = {
        {"inside the side boards", {2000.0f, 0.0f, 100.0f}, 3, false, 40.0f},
        {"on the side boards", {2040.0f, 0.0f, 100.0f}, 3, true, 0.0f},
        {"beyond the side boards", {2050.0f, 0.0f, 100.0f}, 3, true, -10.0f},
        {"beyond the other side", {-2060.0f, 0.0f, -100.0f}, 5, true, -20.0f},
        {"beyond the end boards", {0.0f, 0.0f, 4830.0f}, 1, true, -30.0f},
        {"out in the corner", {1800.0f, 0.0f, 4560.0f}, 0, true, 960.0f - std::sqrt(2.0f * 720.0f * 720.0f)},
    };
    // Each point reports its cell: 3 and 5 for the two side boards, 1 for the end boards and 0 for
    // the corner. A distance of exactly 0 already counts as beyond.
    for (const Case& c : cases) {
        BoardsQueryRecord record{};
        EXPECT_EQ(IsPointAtOrBeyondBoards(&record, c.point), c.beyond) << c.name;
        EXPECT_EQ(record.cell, c.cell) << c.name;
        // The corner case expects 960 minus the point's diagonal offset of 720 by 720, about -58,
        // so that point is beyond.
        EXPECT_NEAR(record.distance, c.distance, 5.0f) << c.name;
    }
    BoardsQueryRecord record{};
    record.distance = 77.0f;
    // The preset 77 survives, so a query in the centre cell writes the cell but not the distance.
    EXPECT_FALSE(IsPointAtOrBeyondBoards(&record, {0.0f, 0.0f, 100.0f}));
    EXPECT_EQ(record.cell, kRinkCentreCell);
    EXPECT_EQ(record.distance, 77.0f) << "the centre cell measures nothing";
}

TEST(LaneTest, APlayerPassesPastTheLineByMoreThanItsWidth)
{
    AITest::Net attacked(45, 4166.0f);
    AITest::Skater player(3);
    player.SetNets(&attacked, nullptr);
    // Without a PlayerAI record, the test fails at once.
    EXPECT_FALSE(PassesLaneTest(&player, 0.0f, 24.0f)) << "without an AI record";
    PlayerAI record(&player);
    player.SetPlayerAI(&record);
    struct Case {
        float z, depth;
        bool passes;
    };
    // z 1349 is 25 past depth 1324 and passes, while 1348 is 24 past and fails, so the gap must
    // exceed the width of 24.
    const Case cases[] = {{1349.0f, 1324.0f, true}, {1348.0f, 1324.0f, false}, {25.0f, 0.0f, true},
                          {24.0f, 0.0f, false},     {-500.0f, 0.0f, false}};
    for (const Case& c : cases) {
        player.PlacedBody().Place(0.0f, 0.0f, c.z);
        // The record is refreshed after each move so that the test reads the new place.
        record.UpdateFrames();
        EXPECT_EQ(PassesLaneTest(&player, c.depth, 24.0f), c.passes) << c.z << " past " << c.depth;
    }
    // With the attacked net moved to -4166, depth is counted towards -z, so z -1349 passes depth
    // 1324.
    attacked.SetPosition({0.0f, 0.0f, -4166.0f});
    player.PlacedBody().Place(0.0f, 0.0f, -1349.0f);
    record.UpdateFrames();
    EXPECT_TRUE(PassesLaneTest(&player, 1324.0f, 24.0f)) << "attacking the other end";
}
