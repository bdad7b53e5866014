// The skating actors' own operations: energy and reserve held in range, the
// motion reset, the frame's nearest wall, the puck-handling point and its
// reach, the deep end-zone test, the closing speed of two actors and the
// rest of every team player.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/actors/ActorConditions.h"
#include "cmn/ai/bodies/TestPoses.h"
#include "cmn/ai/match/MatchAI.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/tuning/AITuning.h"
#include "cmn/anim/BoneTable.h"
#include "cmn/render/actortable/ActorRecord.h"

#include <gtest/gtest.h>

using ZK::Math::kHalfPi;
using ZK::Math::kPi;

// Energy is clamped to 0..100 and the reserve to 0..15. Worked: 120 gives 100, minus 30.5 gives
// 69.5, minus 80 stops at 0, plus 40 gives 40, and a restore gives 100 again.
TEST(CanSkate, EnergyAndReserveStayInRange)
{
    AITest::Skater skater(3);
    skater.SetEnergy(120.0f);
    EXPECT_EQ(skater.GetEnergy(), 100.0f);
    skater.SubtractEnergy(30.5f);
    EXPECT_EQ(skater.GetEnergy(), 69.5f);
    skater.AddEnergy(-80.0f);
    EXPECT_EQ(skater.GetEnergy(), 0.0f);
    skater.AddEnergy(40.0f);
    EXPECT_EQ(skater.GetEnergy(), 40.0f);
    skater.RestoreEnergy();
    EXPECT_EQ(skater.GetEnergy(), 100.0f);

    skater.SetEnergyReserve(10.0f);
    skater.AddEnergyReserve(-20.0f);
    EXPECT_EQ(skater.GetEnergyReserve(), 0.0f);
    // Subtracting -16 from a reserve of 0 would give 16, which is clamped to the ceiling of 15.
    skater.SubtractEnergyReserve(-16.0f);
    EXPECT_EQ(skater.GetEnergyReserve(), 15.0f);
    skater.SetEnergyReserve(7.5f);
    EXPECT_EQ(skater.GetEnergyReserve(), 7.5f);
    skater.RestoreEnergyReserve();
    EXPECT_EQ(skater.GetEnergyReserve(), 15.0f);
}

TEST(CanSkate, TheResetClearsTheMotionAndTheFlagByte)
{
    AITest::Skater skater(3);
    skater.SetMotionIndex(4);
    skater.SetResetFlag(1);
    // ResetMotion alone sets the motion index to -1.
    skater.ResetMotion();
    EXPECT_EQ(skater.GetMotionIndex(), -1);
    skater.SetMotionIndex(4);
    // Reset also clears the motion, sets the reset flag to 0 and the world object slot to -1.
    skater.Reset();
    EXPECT_EQ(skater.GetMotionIndex(), -1);
    EXPECT_EQ(skater.GetResetFlag(), 0);
    EXPECT_EQ(skater.GetWorldObjectSlot(), -1);
}

// The nearest wall is cached for one frame only. Cached at frame 7, it reads back as 250. At frame
// 8 it gives kNoSurfaceDistance.
TEST(CanSkate, TheNearestWallIsTheFramesCachedOne)
{
    AITest::KeepGlobal<MatchRecord> match(g_matchRecord);
    g_matchRecord.frameCounter = 7;
    AITest::Skater skater(3);
    skater.CacheNearestSurface(250.0f);
    EXPECT_EQ(skater.GetNearestSurface().distance, 250.0f);
    g_matchRecord.frameCounter = 8;
    EXPECT_EQ(skater.GetNearestSurface().distance, kNoSurfaceDistance);
}

namespace {

// Sets the handling offset to (10, 20, 30) and the reach a, b, c to 100, 40, 60, with a
// quarter-turn handling rotation. Slot 5's lower spine is turned half round about Y; PlaceSpine
// sets its position.
class HandlingPointTest : public ::testing::Test {
protected:
    HandlingPointTest()
    {
        g_aiTuning.handlingOffset[0] = 10.0f;
        g_aiTuning.handlingOffset[1] = 20.0f;
        g_aiTuning.handlingOffset[2] = 30.0f;
        g_aiTuning.handlingReach[0] = 100.0f;  // a
        g_aiTuning.handlingReach[1] = 40.0f;   // b
        g_aiTuning.handlingReach[2] = 60.0f;   // c
        g_aiTuning.handlingRotation = kHalfPi;
        // The lower spine stands at (500, height, -200), turned half round.
        ZK::Math::Matrix44::RotationY(kPi, &pose_[0]);
        // The pose goes to slot 5, the slot of the skaters in these tests.
        poses_.Set(5, pose_);
        ActorTable::Create();
    }
    ~HandlingPointTest() override
    {
        ActorTable::Destroy();
    }

    void PlaceSpine(float height)
    {
        const ZK::Math::Vector3 at{500.0f, height, -200.0f};
        ZK::Math::Matrix44::SetTranslation(&pose_[0], &at);
    }

    AITest::KeepGlobal<CAITuning> tuning_{g_aiTuning};
    ZK::Math::Matrix44 pose_[1];
    TestPoses poses_;
};

}  // namespace

// Worked point: the offset (10, 20, 30) turned half round becomes (-10, 20, -30), added to the
// spine at (500, 100, -200), giving (490, 120, -230). The extent's x is reach a, 100. Its y and z
// are c and b times 1.2 * 1.5 = 1.8, giving 108 and 72.
TEST_F(HandlingPointTest, ThePointFollowsTheSpineAndTheReachTheBodysSize)
{
    AITest::Skater skater(5);
    skater.SetSizeFactor(1.2f);
    skater.SetRenderRecord(ActorTable::GetActor(5));
    ActorTable::GetActor(5)->SetHeightScale(1.5f);
    PlaceSpine(100.0f);
    skater.UpdateHandlingPoint();
    // The body is updated once before the spine's pose is read.
    EXPECT_EQ(skater.PlacedBody().updates, 1);
    EXPECT_NEAR(skater.GetHandlingPoint().x, 490.0f, 1e-3f);
    EXPECT_NEAR(skater.GetHandlingPoint().y, 120.0f, 1e-3f);
    EXPECT_NEAR(skater.GetHandlingPoint().z, -230.0f, 1e-3f);
    EXPECT_EQ(skater.GetHandlingExtent().x, 100.0f);
    EXPECT_NEAR(skater.GetHandlingExtent().y, 60.0f * 1.8f, 1e-4f);
    EXPECT_NEAR(skater.GetHandlingExtent().z, 40.0f * 1.8f, 1e-4f);
    EXPECT_EQ(skater.GetHandlingExtent().w, 0.0f);
    // The frame: a quarter turn, then the spine's half turn, no translation.
    EXPECT_NEAR(skater.GetHandlingFrame().m[0][2], 1.0f, 1e-6f);
    EXPECT_NEAR(skater.GetHandlingFrame().m[2][0], -1.0f, 1e-6f);
    EXPECT_EQ(skater.GetHandlingFrame().m[3][0], 0.0f);

    // The goalie has neither a size factor nor a render record set here, and its y extent comes
    // out as 60 * 1.25.
    AITest::Skater goalie(5, 0, kActorKindGoalie);
    goalie.UpdateHandlingPoint();
    EXPECT_NEAR(goalie.GetHandlingExtent().y, 60.0f * 1.25f, 1e-4f);
}

// Worked: the spine at 30 plus the offset's 20 gives a point at 50. That is raised to 72, and the
// extents become 150 and 60, that is 1.5 times reach a and b, and 75, that is 1.25 times c.
TEST_F(HandlingPointTest, APointThatSinksIsRaisedTo72WithAWiderReach)
{
    AITest::Skater skater(5);
    PlaceSpine(30.0f);  // the point at 50
    skater.UpdateHandlingPoint();
    EXPECT_EQ(skater.GetHandlingPoint().y, 72.0f);
    EXPECT_EQ(skater.GetHandlingExtent().x, 150.0f);
    EXPECT_EQ(skater.GetHandlingExtent().y, 75.0f);
    EXPECT_EQ(skater.GetHandlingExtent().z, 60.0f);
}

// With the own net at z -4166 and a margin of 288, the cases show the deep zone as |x| <= 480 and
// z from -4192 to -3600, bounds included. A point at the far end is never deep.
TEST(CanSkate, DeepInTheEndZoneOfTheOwnNet)
{
    AITest::Net own(44, -4166.0f);
    AITest::Skater goalie(18, 0, kActorKindGoalie);
    goalie.SetNets(nullptr, &own);
    const ZK::Math::Vector3 margin{288.0f, 0.0f, 288.0f};
    struct Case {
        float x, z;
        bool deep;
    };
    const Case cases[] = {
        {0.0f, -4000.0f, true},  {480.0f, -4000.0f, true},  {480.5f, -4000.0f, false},
        {0.0f, -4192.0f, true},  {0.0f, -4193.0f, false},   {0.0f, -3600.0f, true},
        {0.0f, -3599.0f, false}, {0.0f, 4000.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
        goalie.PlacedBody().Place(c.x, 0.0f, c.z);
        EXPECT_EQ(IsDeepInEndZone(&goalie, margin), c.deep);
    }
    // The net on the centre line counts as the positive end.
    AITest::Net centre(44, 0.0f);
    goalie.SetNets(nullptr, &centre);
    goalie.PlacedBody().Place(0.0f, 0.0f, 4000.0f);
    EXPECT_TRUE(IsDeepInEndZone(&goalie, margin));
}

// The chaser heads along +z at 10 toward the runner at z 1000. Worked: a runner crossing at 6 adds
// nothing, giving 10. Running away gives 10 - 6 = 4, and coming toward the chaser gives 10 + 6 =
// 16.
TEST(CanSkate, TheClosingSpeedTakesEachVelocityAlongTheLineBetween)
{
    AITest::Skater chaser(3), runner(24);
    chaser.PlacedBody().Place(0.0f, 0.0f, 0.0f);
    runner.PlacedBody().Place(0.0f, 0.0f, 1000.0f);
    chaser.PlacedBody().SetHeading(CAngle(0.0f));
    chaser.PlacedBody().SetSpeed(10.0f);
    runner.PlacedBody().SetHeading(CAngle(kHalfPi));
    runner.PlacedBody().SetSpeed(6.0f);
    EXPECT_NEAR(GetClosingSpeed(&chaser, &runner), 10.0f, 1e-4f);  // the runner moves across
    runner.PlacedBody().SetHeading(CAngle(0.0f));
    EXPECT_NEAR(GetClosingSpeed(&chaser, &runner), 4.0f, 1e-4f);
    runner.PlacedBody().SetHeading(CAngle(kPi));
    EXPECT_NEAR(GetClosingSpeed(&chaser, &runner), 16.0f, 1e-4f);
}

// Without a render record, SetRecordTransform does nothing. With one, the matrix appears as the
// record's simulation matrix.
TEST(CanSkate, APlayersTransformGoesToItsRenderRecord)
{
    ZK::Math::Matrix44 m;
    ZK::Math::Matrix44::RotationY(1.0f, &m);
    AITest::Skater skater(6);
    skater.SetRecordTransform(m);  // no record: nothing
    ActorTable::Create();
    skater.SetRenderRecord(ActorTable::GetActor(6));
    skater.SetRecordTransform(m);
    EXPECT_EQ(ActorTable::GetActor(6)->GetSimulationMatrix().m[0][2], m.m[0][2]);
    ActorTable::Destroy();
}

// RestoreAllPlayersEnergy goes through the global team player table. Here it restores slot 2's
// energy to 100 and slot 37's reserve to 15.
TEST(CanSkate, EveryTeamPlayerIsRestedAtOnce)
{
    AITest::Skater home(2), away(37);
    home.SetEnergy(10.0f);
    away.SetEnergyReserve(1.0f);
    g_aiTeamPlayerTable[2] = &home;
    g_aiTeamPlayerTable[37] = &away;
    RestoreAllPlayersEnergy();
    EXPECT_EQ(home.GetEnergy(), 100.0f);
    EXPECT_EQ(away.GetEnergyReserve(), 15.0f);
    // The table slots are emptied so later tests see no players.
    g_aiTeamPlayerTable[2] = g_aiTeamPlayerTable[37] = nullptr;
}
