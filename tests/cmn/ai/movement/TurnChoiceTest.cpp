// The turn choice of skaters: the turn direction towards a point by where
// it lies, and the sectors round the puck along a heading with the table
// chosen by the face-off time and the front cone deep in an end.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/match/MatchRecord.h"
#include "cmn/ai/movement/TurnChoice.h"
#include "cmn/ai/skaterplay/MatchAIGlobals.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/tuning/AITuning.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Turns a heading into a point in the xz plane at distance d from the origin, with 0 degrees along
// +z and 90 along +x; for example, AtHeading(90) is about (1000, 0, 0).
ZK::Math::Vector3 AtHeading(float degrees, float d = 1000.0f)
{
    const float h = degrees * ZK::Math::kDegreesToRadians;
    return {d * std::sin(h), 0.0f, d * std::cos(h)};
}

// Every case expects the speed 24, so only the turn angle changes with the target, the mode and
// the role.
TEST(ChooseTurnDirectionTest, PointsBehindTurnTowardsTheirSideAndOthersByMode)
{
    AITest::KeepGlobal<CAITuning> tuning(g_aiTuning);
    g_aiTuning.glideTurnSpeed = 0.5f;
    struct Case {
        const char* what;
        float targetDegrees;
        std::int32_t mode;
        std::int32_t role;  // role 0 passes the hand test
        float turnDegrees;
    };
    // The cases pin the edges. At exactly 110 degrees, mode 0 gives 45 without the hand test and
    // 315 with it, while mode 2 gives 0. At 251 degrees mode 1 also gives 0, yet it gives 45 at
    // 120 and 315 at 180.
    const Case cases[] = {
        {"behind on the right", 120.0f, 1, 1, 45.0f},
        {"straight behind", 180.0f, 1, 1, 315.0f},
        {"behind on the left", 249.0f, 0, 0, 315.0f},
        {"exactly 110 degrees: mode 0", 110.0f, 0, 1, 45.0f},
        {"exactly 110 degrees: mode 0 with the hand test", 110.0f, 0, 0, 315.0f},
        {"exactly 110 degrees: another mode", 110.0f, 2, 1, 0.0f},
        {"past 250 degrees: another mode", 251.0f, 1, 1, 0.0f},
        {"ahead", 10.0f, 0, 1, 45.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AITest::Skater skater(3, c.role);
        skater.PlacedBody().Place(0.0f, 0.0f, 0.0f);
        // Both outputs start away from the expected answers, so the checks show that the call
        // wrote them.
        CAngle turn(1.0f);
        float speed = 0.0f;
        ChooseTurnDirection(&skater, AtHeading(c.targetDegrees), c.mode, &turn, &speed);
        EXPECT_NEAR(turn.Degrees(), c.turnDegrees, 1e-3f);
        EXPECT_EQ(speed, 24.0f);
    }
}

// Every turn-sector table gets the same values, with a lane 200 wide, except that table 2 is made
// 100 wide; the record's table is checked by address.
class TurnSectorsTest : public ::testing::Test {
protected:
    TurnSectorsTest()
    {
        g_aiPuck = &puck_;
        for (TurnSectorTable& table : g_aiTuning.turnSectors)
            table = TurnSectorTable{200.0f, {150.0f, 20.0f}, {{20.0f, 20.0f}, {50.0f, 40.0f}, {90.0f, 40.0f}, {120.0f, 20.0f}}};
        g_aiTuning.turnSectors[2].width = 100.0f;
        g_matchRecord.frameCounter = 100;
        g_matchAIGlobals.faceoff.time = 0;
    }
    // g_aiPuck points at puck_, which is destroyed with the fixture, so it is reset here.
    ~TurnSectorsTest() override { g_aiPuck = nullptr; }

    AITest::KeepGlobal<CAITuning> tuning_{g_aiTuning};
    AITest::KeepGlobal<MatchRecord> match_{g_matchRecord};
    AITest::KeepGlobal<MatchAIGlobals> globals_{g_matchAIGlobals};
    AITest::Puck puck_;
    AITest::Skater skater_{3};
    TurnSectorRecord record_{};
};

TEST_F(TurnSectorsTest, TheTableFollowsTheFaceoffTimeAndTheFrontCone)
{
    struct Case {
        const char* what;
        float puckZ, headingDegrees;
        std::int32_t ticksSinceFaceoff;
        std::int32_t table;
    };
    // With the puck at z 4000, heading 100 gives table 0 but 80 and 170 give table 1. Heading 100
    // with the puck at 3743 gives table 1, and heading 80 at -4000 gives table 0.
    const Case cases[] = {
        {"deep, heading across and out", 4000.0f, 100.0f, 10, 0},
        {"deep, heading into the boards", 4000.0f, 80.0f, 10, 1},
        {"deep, heading along the rink", 4000.0f, 170.0f, 10, 1},
        {"at the other end", -4000.0f, 80.0f, 10, 0},
        {"not deep", 3743.0f, 100.0f, 10, 1},
        {"just after the face-off", 4000.0f, 100.0f, 9, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        puck_.PlacedBody().Place(0.0f, 0.0f, c.puckZ);
        // The face-off time is set back from the frame counter by the case's ticks: 100 - 9 = 91
        // picks table 2, while 10 ticks or more fall to table 0 or 1.
        g_matchAIGlobals.faceoff.time = g_matchRecord.frameCounter - c.ticksSinceFaceoff;
        TurnSectors(&record_, &skater_, c.headingDegrees * ZK::Math::kDegreesToRadians);
        EXPECT_EQ(record_.table, &g_aiTuning.turnSectors[c.table]);
        EXPECT_EQ(record_.puck.z, c.puckZ);
    }
}

TEST_F(TurnSectorsTest, PointsFallIntoTheFrontLaneTheSideSectorsOrBehind)
{
    puck_.PlacedBody().Place(0.0f, 0.0f, 0.0f);
    TurnSectors(&record_, &skater_, 0.0f);  // heading +z, lane 200 wide
    // The side points lie half the lane width either side of the heading line, 200 / 2 = 100, with
    // the positive x point first.
    EXPECT_NEAR(record_.sidePoints[0].x, 100.0f, 1e-4f);
    EXPECT_NEAR(record_.sidePoints[1].x, -100.0f, 1e-4f);
    struct Case {
        const char* what;
        ZK::Math::Vector3 point;
        std::int32_t sector;
    };
    // A point exactly on the lane edge at x 100 already counts as outside (sector 1), -90 degrees
    // gives 3, and 125, 140 and 161 degrees all give 4.
    const Case cases[] = {
        {"ahead in the lane", {50.0f, 0.0f, 300.0f}, 0},
        {"ahead on the lane's edge", {100.0f, 0.0f, 1000.0f}, 1},
        {"just outside the lane", {120.0f, 0.0f, 1000.0f}, 1},
        {"wide ahead", AtHeading(35.0f), 2},
        {"across", AtHeading(-90.0f), 3},
        {"behind the side", AtHeading(125.0f), 4},
        {"beyond the limit", AtHeading(161.0f), 4},
        {"between the sectors and the limit", AtHeading(140.0f), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // ClassifySector reads the record that TurnSectors filled above, so it has to run after
        // it.
        EXPECT_EQ(ClassifySector(&record_, c.point), c.sector);
    }
}

}  // namespace
