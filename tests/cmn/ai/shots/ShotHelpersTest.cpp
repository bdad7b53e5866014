// The shot helpers: shot speeds from the seeded AI generator (from state 0
// its draws of 100 run 0, 25, 71, ...) and the shooter's motion, the cap on
// a shot's lift, the net mouth, the sectors a goalie sees and blocks, the far-corner and side-board
// directions, and the turn of a shot on net just wide of the near post.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/AITestRand.h"
#include "cmn/ai/arena/RinkZones.h"
#include "cmn/ai/contacts/InteractionPoint.h"
#include "cmn/ai/goalie/GoalieSectorRecord.h"
#include "cmn/ai/random/AIRand.h"
#include "cmn/ai/shots/ShotHelpers.h"
#include "cmn/ai/shots/ShotLaunch.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/tactician/SectorHelpers.h"
#include "cmn/ai/tuning/AITuning.h"
#include "cmn/core/math/Angle.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using AITest::kRandBeforeDraw0;
using AITest::kRandBeforeDraw25;
using AITest::kRandBeforeDraw71;

// Each test starts from known shot-speed tuning, launch heading 0, a rink whose side boards are at
// x = ±2040, the test puck, no blocked goalie sectors and a goalie attacking the positive end, so
// it defends the net at -z.
class ShotHelpersTest : public ::testing::Test {
protected:
    ShotHelpersTest()
    {
        // Shot types 1, 2 and 3 read entries 0, 1 and 2 of this table, and the slap shot uses
        // entry 1, 90 mph.
        g_aiTuning.shotSpeedByType[0] = 60.0f;
        g_aiTuning.shotSpeedByType[1] = 90.0f;
        g_aiTuning.shotSpeedByType[2] = 70.0f;
        g_aiTuning.teamBaseSkatingSpeed[0] = 20.0f;
        g_aiTuning.teamBaseSkatingSpeed[1] = 20.0f;
        g_aiTuning.shotSpeedFactor = 10.0f;
        g_shotLaunch->launchHeading = 0.0f;
        g_rinkDimensions = {-2040.0f, 2040.0f, -4800.0f, 4800.0f, 4080.0f};
        g_aiPuck = &puck_;
        // Cleared in both the constructor and the destructor so no blocked sector carries into or
        // out of a test.
        g_goalieSectorRecords[0] = g_goalieSectorRecords[1] = {};
        goalie_.SetAttacksPositiveEnd(true);
    }
    ~ShotHelpersTest() override
    {
        g_goalieSectorRecords[0] = g_goalieSectorRecords[1] = {};
    }

    // The puck moving at 50 along the heading.
    void ShootPuck(float x, float z, float heading)
    {
        puck_.PlacedBody().Place(x, 0.0f, z);
        puck_.PlacedBody().SetHeading(CAngle(heading));
        puck_.PlacedBody().SetSpeed(50.0f);
    }
    float PuckHeading() const { return puck_.GetBody()->GetHeading().Value(); }

    AITest::KeepGlobal<CAITuning> tuning_{g_aiTuning};
    AITest::KeepGlobal<CShotLaunch> launch_{*g_shotLaunch};
    AITest::KeepGlobal<RinkDimensions> rink_{g_rinkDimensions};
    AITest::KeepGlobal<tPuck*> puckPointer_{g_aiPuck};
    // Restores the generator state after tests that reseed it.
    AITest::KeepAIRand rand_;
    AITest::Puck puck_;
    AITest::Skater shooter_{3};
    AITest::Skater goalie_{18, 0, kActorKindGoalie};
};

}  // namespace

// The spread factor is 0.75 + draw / 200 for ordinary shots (draw 25 gives 0.875, 71 gives 1.105)
// and 0.5 + draw / 200 for slap shots (71 gives 0.855).
TEST_F(ShotHelpersTest, ShotSpeedsSpreadTheTypeSpeedByTheDraw)
{
    struct Case {
        const char* name;
        std::int32_t type;  // 0: the slap shot
        std::uint32_t state;
        std::int32_t expected;
    };
    // At rest the motion factor is 0.9.
    const Case cases[] = {
        {"type 1, draw 25", 1, kRandBeforeDraw25, 110},   // 0.875 x 0.9 x 60 mph
        {"type 2, draw 71", 2, kRandBeforeDraw71, 210},   // 1.105 x 0.9 x 90 mph
        {"type 3, draw 25", 3, kRandBeforeDraw25, 129},  // 0.875 x 0.9 x 70 mph
        {"type 4", 4, kRandBeforeDraw71, 0},
        {"slap shot, draw 71", 0, kRandBeforeDraw71, 162},  // 0.855 x 0.9 x 90 mph
        {"slap shot, draw 0", 0, kRandBeforeDraw0, 95},  // 0.5 x 0.9 x 90 mph
    };
    for (const Case& c : cases) {
        SeedAIRand(c.state);
        // Cleared to -1 first so the next check proves each call wrote its result into the launch
        // record.
        g_shotLaunch->shotSpeed = -1;
        // Type 0 selects the slap-shot path; types 1 to 4 go through the general one.
        const std::int32_t speed = c.type == 0 ? ComputeSlapShotSpeed(&shooter_) : ComputeShotSpeed(c.type, &shooter_);
        EXPECT_EQ(speed, c.expected) << c.name;
        EXPECT_EQ(g_shotLaunch->shotSpeed, c.expected) << c.name;
        // Even type 4, whose speed is 0, uses a draw.
        EXPECT_NE(GetAIRandState(), c.state) << c.name << ": every shot draws";
    }
}

TEST_F(ShotHelpersTest, ShotSpeedsStayWithinTheirSpread)
{
    // 75 % to 125 % (slap shots 50 % to 100 %) of 0.9 x 90 mph.
    std::int32_t lowest = 1000, highest = 0, lowestSlap = 1000, highestSlap = 0;
    // Four hundred pairs from one seed must land within the bounds and also come close to both
    // ends of the ordinary spread, under 150 and over 228.
    SeedAIRand(12345u);
    for (int i = 0; i < 400; ++i) {
        const std::int32_t speed = ComputeShotSpeed(2, &shooter_);
        const std::int32_t slap = ComputeSlapShotSpeed(&shooter_);
        lowest = std::min(lowest, speed);
        highest = std::max(highest, speed);
        lowestSlap = std::min(lowestSlap, slap);
        highestSlap = std::max(highestSlap, slap);
    }
    EXPECT_GE(lowest, 142);
    EXPECT_LE(highest, 236);
    EXPECT_LT(lowest, 150);
    EXPECT_GT(highest, 228);
    EXPECT_GE(lowestSlap, 95);
    EXPECT_LE(highestSlap, 189);
    // Even the fastest slap shot stays under 50 above the slowest ordinary shot.
    EXPECT_LT(highestSlap, lowest + 50);
}

TEST_F(ShotHelpersTest, SkatingIntoTheShotAddsToItsSpeed)
{
    // Along the launch heading at the team's base speed plus the factor the
    // motion factor is 1.0; straight away from it, 0.8.
    shooter_.PlacedBody().SetHeading(CAngle(0.0f));
    shooter_.PlacedBody().SetSpeed(30.0f);
    EXPECT_FLOAT_EQ(ShotMotionFactor(&shooter_), 1.0f);
    SeedAIRand(kRandBeforeDraw0);
    // With motion factor 1.0 instead of 0.9, draw 0 gives 105.
    EXPECT_EQ(ComputeShotSpeed(1, &shooter_), 105);  // 0.75 x 60 mph
    // The launch heading is turned to pi while the shooter still faces 0, so the shot goes
    // straight away from his motion.
    g_shotLaunch->launchHeading = ZK::Math::kPi;
    EXPECT_NEAR(ShotMotionFactor(&shooter_), 0.8f, 1e-6f);
}

TEST_F(ShotHelpersTest, LiftIsCappedLowerTowardsTheBenchesNearCentreIce)
{
    // Each cap is the launch speed that just reaches a height of 552 or 168 under this gravity,
    // less 1.6.
    g_aiTuning.gravity = 1.71f;
    const float overGlass = std::sqrt(2.0f * 1.71f * 552.0f) - 1.6f;
    const float overBoards = std::sqrt(2.0f * 1.71f * 168.0f) - 1.6f;
    const float pi = ZK::Math::kPi;
    struct Case {
        const char* name;
        float x, z, heading, expected;
    };
    // The cases show the puck's position and the heading choosing the cap: towards +x from z 0 or
    // 1500 gives the boards cap, while -x, along the rink or from z 3000 gives the glass cap.
    const Case cases[] = {
        {"at the benches from centre ice", 0.0f, 0.0f, pi / 2.0f, overBoards},
        {"at the benches from 1500 along", -500.0f, 1500.0f, pi / 2.0f, overBoards},
        {"at the far side", 0.0f, 0.0f, 3.0f * pi / 2.0f, overGlass},
        {"along the rink", 0.0f, 0.0f, 0.0f, overGlass},
        {"at the side board beyond 1680", 0.0f, 3000.0f, pi / 2.0f, overGlass},
    };
    for (const Case& c : cases) {
        puck_.PlacedBody().Place(c.x, 0.0f, c.z);
        EXPECT_NEAR(CapShotLift(c.heading, 100.0f), c.expected, 1e-4f) << c.name;
    }
    EXPECT_LT(overBoards, overGlass);
    puck_.PlacedBody().Place(0.0f, 0.0f, 0.0f);
    // The boards cap is sqrt(2 × 1.71 × 168) - 1.6, about 22.4, so a lift of 10 is below it and
    // kept.
    EXPECT_EQ(CapShotLift(pi / 2.0f, 10.0f), 10.0f) << "a low shot keeps its lift";
}

TEST_F(ShotHelpersTest, NetMouthAndSectorBits)
{
    struct MouthCase {
        float x, z;
        bool inside;
    };
    // The mouth is |x| < 144 and 0 ≤ z < 192: 143.9 is inside, -144 and z 192 are not, z 0 is.
    const MouthCase mouth[] = {{0.0f, 192.0f, false}, {143.9f, 0.0f, true}, {0.0f, 0.0f, true},
                               {-144.0f, 10.0f, false}, {-143.9f, 191.9f, true}, {0.0f, -0.1f, false}};
    for (const MouthCase& c : mouth) EXPECT_EQ(IsInNetMouth(c.x, c.z), c.inside) << c.x << ", " << c.z;
    // The bit is 1 << n for octants 0 to 7 and 0 for anything outside.
    EXPECT_EQ(OctantBit(0), 1);
    EXPECT_EQ(OctantBit(7), 0x80);
    EXPECT_EQ(OctantBit(8), 0);
    EXPECT_EQ(OctantBit(-1), 0);
}

TEST_F(ShotHelpersTest, GoalieSectorsStrictlyOnlyInFrontAndUnblocked)
{
    goalie_.PlacedBody().Place(0.0f, 0.0f, -4000.0f);
    // Points 500 away from the goalie in direction n × pi/4.
    const auto atSector = [](std::int32_t n) {
        const float h = static_cast<float>(n) * 0.7853982f;
        return ZK::Math::Vector3{500.0f * std::sin(h), 0.0f, -4000.0f + 500.0f * std::cos(h)};
    };
    EXPECT_EQ(GetShotSectorForGoalie(atSector(3), &goalie_, false), 3);
    // With the strict flag, sectors 3 and 5 are rejected, while 0, 1, 2 and 7 are kept.
    EXPECT_EQ(GetShotSectorForGoalie(atSector(3), &goalie_, true), kNoShotSector);
    EXPECT_EQ(GetShotSectorForGoalie(atSector(5), &goalie_, true), kNoShotSector);
    for (std::int32_t s : {0, 1, 2, 7}) EXPECT_EQ(GetShotSectorForGoalie(atSector(s), &goalie_, true), s);
    // Setting a bit in either of the record's two blockedSectors entries is enough to reject that
    // sector in strict mode; without the flag the block is ignored.
    g_goalieSectorRecords[0].blockedSectors[1] = OctantBit(1);
    g_goalieSectorRecords[0].blockedSectors[0] = OctantBit(7);
    EXPECT_EQ(GetShotSectorForGoalie(atSector(1), &goalie_, true), kNoShotSector);
    EXPECT_EQ(GetShotSectorForGoalie(atSector(7), &goalie_, true), kNoShotSector);
    EXPECT_EQ(GetShotSectorForGoalie(atSector(1), &goalie_, false), 1);
    EXPECT_EQ(GetShotSectorForGoalie(atSector(2), &goalie_, true), 2);
    // A goalie whose team attacks the negative end sees the point mirrored
    // along the rink.
    goalie_.SetAttacksPositiveEnd(false);
    EXPECT_EQ(GetShotSectorForGoalie({0.0f, 0.0f, -4500.0f}, &goalie_, false), 0);
    EXPECT_EQ(GetShotSectorForGoalie({0.0f, 0.0f, 4500.0f}, &goalie_, false), 4);
}

TEST_F(ShotHelpersTest, DirectionsToTheFarCornerAndTheSideBoard)
{
    shooter_.PlacedBody().Place(100.0f, 0.0f, -200.0f);
    EXPECT_NEAR(HeadingToFarCorner(&shooter_), std::atan2(3980.0f, -4264.0f), 1e-5f);
    shooter_.PlacedBody().Place(-100.0f, 0.0f, 200.0f);
    // The result is kept in [0, 2pi): the negative atan2 is raised by 2pi.
    EXPECT_NEAR(HeadingToFarCorner(&shooter_), std::atan2(-3980.0f, 4264.0f) + 2.0f * ZK::Math::kPi, 1e-5f);

    ZK::Math::Vector3 v{};
    puck_.PlacedBody().Place(1000.0f, 10.0f, 500.0f);
    VectorToSideBoard(&v, 0.0f, 1500.0f);
    // x is the gap from the puck to the board on its own side, 2040 - 1000 = 1040, and -1040 from
    // x -1000.
    EXPECT_FLOAT_EQ(v.x, 1040.0f);
    EXPECT_FLOAT_EQ(v.y, -4.0f);
    EXPECT_NEAR(v.z, 1000.0f - 1000.0f / (1040.0f / 2040.0f + 1.0f), 1e-3f);
    puck_.PlacedBody().Place(-1000.0f, 0.0f, 500.0f);
    // A second argument equal to the puck's z makes the z component 0.
    VectorToSideBoard(&v, 0.0f, 500.0f);
    EXPECT_FLOAT_EQ(v.x, -1040.0f);
    EXPECT_FLOAT_EQ(v.z, 0.0f);
}

TEST_F(ShotHelpersTest, HeadingBetweenTheNearestBoardAndAnotherActor)
{
    AITest::KeepGlobal<ZK::Math::Vector3> point(g_interactionPoint);
    AITest::Skater other(24);
    shooter_.PlacedBody().Place(1000.0f, 0.0f, 0.0f);
    // The cached nearest surface lies 1040 away at x 2040, straight along +x.
    shooter_.CacheNearestSurface(1040.0f, {2040.0f, 0.0f, 0.0f});
    other.PlacedBody().Place(1000.0f, 0.0f, 300.0f);
    CAngle heading;
    HeadingBetween(&heading, &shooter_, &other);
    // The result bisects the direction to the board (pi/2) and the one to the other skater (0),
    // giving pi/4; the other's position is copied into g_interactionPoint.
    EXPECT_NEAR(heading.Value(), ZK::Math::kPi / 4.0f, 1e-6f);
    EXPECT_EQ(g_interactionPoint.z, 300.0f);
    // Only the directions count, not how far the two are.
    other.PlacedBody().Place(1000.0f, 0.0f, -5000.0f);
    HeadingBetween(&heading, &shooter_, &other);
    // With the other along -z (pi), the bisector becomes 3pi/4 however far away it is.
    EXPECT_NEAR(heading.Value(), 3.0f * ZK::Math::kPi / 4.0f, 1e-6f);
    EXPECT_EQ(g_interactionPoint.z, -5000.0f);
}

TEST_F(ShotHelpersTest, AShotOnNetIsTurnedJustWideOfTheNearPost)
{
    const float pi = ZK::Math::kPi;
    // Towards the goalie's net at -4176 from the +x side of the middle.
    ShootPuck(50.0f, -3000.0f, pi);
    DeflectShotWideOfPost(&goalie_);
    // The new heading points 1176 ahead to the goal line at -4176 and 142 across in x, on the
    // puck's side of the middle.
    EXPECT_NEAR(PuckHeading(), std::atan2(142.0f, -1176.0f), 1e-5f);
    ShootPuck(-50.0f, -3000.0f, pi);
    DeflectShotWideOfPost(&goalie_);
    EXPECT_NEAR(PuckHeading(), std::atan2(-142.0f, -1176.0f) + 2.0f * pi, 1e-5f);
    // The goalie at the other end.
    goalie_.SetAttacksPositiveEnd(false);
    // A goalie attacking the negative end defends the net at +z, so a puck moving along +z is
    // turned.
    ShootPuck(50.0f, 3000.0f, 0.0f);
    DeflectShotWideOfPost(&goalie_);
    EXPECT_NEAR(PuckHeading(), std::atan2(142.0f, 1176.0f), 1e-5f);
}

TEST_F(ShotHelpersTest, ShotsThatMissOrHaveCrossedAreLeftAlone)
{
    const float pi = ZK::Math::kPi;
    struct Case {
        const char* name;
        float x, z, heading;
    };
    const Case cases[] = {
        {"wide of the net", 300.0f, -3000.0f, pi},
        {"past the goal line", 0.0f, -4200.0f, pi},
        {"moving away", 50.0f, -3000.0f, 0.0f},
    };
    for (const Case& c : cases) {
        ShootPuck(c.x, c.z, c.heading);
        DeflectShotWideOfPost(&goalie_);
        // Compared through the same CAngle conversion the puck's heading went through, so only a
        // real change fails.
        EXPECT_EQ(PuckHeading(), CAngle(c.heading).Value()) << c.name;
    }
    ShootPuck(50.0f, -3000.0f, pi);
    // The shooter is not a goalie, so the shot is left as it was.
    DeflectShotWideOfPost(&shooter_);
    EXPECT_EQ(PuckHeading(), CAngle(pi).Value()) << "only goalies deflect";
}
