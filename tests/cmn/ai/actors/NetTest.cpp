// The goal net actor: where the two nets stand, their footprints and goal
// mouths, being knocked off the moorings, the water bottle on top, the cloth
// played and cleared through the net, and the net's replay record.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/actors/Net.h"
#include "cmn/ai/debris/DebrisTable.h"
#include "cmn/ai/random/AIRand.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/app/framework/ReplayStream.h"
#include "cmn/physics/ParticleSystem.h"
#include "cmn/physics/PhysicsFixture.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Builds on the physics library fixture, so the nets get cloth. The members are constructed in
// order: the saved random state, the kept match record, the debris table, then the south net
// (index 0) and the north net (index 1).
class NetTest : public PhysicsTest::LibraryFixture {
protected:
    ~NetTest() override
    {
        g_aiPuck = nullptr;
        // Puts back the AI random state saved at construction, since the tests reseed it freely.
        SeedAIRand(savedRand_);
    }

    // Captured before any test seeds the generator.
    std::uint32_t savedRand_ = GetAIRandState();
    AITest::KeepGlobal<MatchRecord> match_{g_matchRecord};
    // Made before the nets, so that each net gets a bottle.
    struct DebrisScope {
        DebrisScope() { CreateDebrisTable(); }
        ~DebrisScope() { DestroyDebrisTable(); }
    };
    DebrisScope debris_;
    tNet south_{44, 0};
    tNet north_{45, 1};
};

TEST_F(NetTest, EachNetStandsAtItsEndFacingItsWay)
{
    EXPECT_EQ(south_.GetKind(), kActorKindNet);
    EXPECT_EQ(south_.GetBody()->GetPosition().z, -4166.0f);
    EXPECT_EQ(north_.GetBody()->GetPosition().z, 4166.0f);
    EXPECT_FLOAT_EQ(south_.GetBody()->GetHeading().Value(), ZK::Math::kPi);
    EXPECT_EQ(north_.GetBody()->GetHeading().Value(), 0.0f);
    EXPECT_TRUE(south_.IsPlaced());
    // With a debris table present, each net's bottle index follows its net index. Without one it
    // is -1, as the last test shows.
    EXPECT_EQ(south_.GetBottleIndex(), 0);
    EXPECT_EQ(north_.GetBottleIndex(), 1);
    // The footprints lie behind each goal line, mirror images of each other.
    EXPECT_GT(north_.GetFootprintCentre().z, 4166.0f);
    // The south net mirrors the north one through negated x and z, so the checks compare negated
    // coordinates.
    EXPECT_NEAR(south_.GetFootprintCentre().z, -north_.GetFootprintCentre().z, 1e-2f);
    for (std::int32_t i = 0; i < kNetFootprintPoints; ++i) {
        EXPECT_NEAR(south_.GetFootprintPoint(i).x, -north_.GetFootprintPoint(i).x, 1e-2f);
        EXPECT_NEAR(south_.GetFootprintPoint(i).z, -north_.GetFootprintPoint(i).z, 1e-2f);
    }
}

TEST_F(NetTest, PointsInsideTheFootprintAreStrictlyInside)
{
    struct Case {
        const char* what;
        float x, z;  // for the north net; mirrored for the south
        bool inside;
    };
    // Given for the north net, where the mouth edge lies at z0 + 24, the back edge at z0 + 188 and
    // the side at x 148. The south net is tested with x and z negated. Points on an edge or a
    // corner count as outside.
    const Case cases[] = {
        {"the middle of the net", 0.0f, 4166.0f + 100.0f, true},
        {"on the mouth's edge", 0.0f, 4166.0f + 24.0f, false},
        {"on the back edge", 30.0f, 4166.0f + 188.0f, false},
        {"on a corner", 148.0f, 4166.0f + 24.0f, false},
        {"in front of the mouth", 0.0f, 4166.0f, false},
        {"beside the net", 200.0f, 4166.0f + 100.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(north_.PointInFootprint({c.x, 0.0f, c.z}), c.inside);
        EXPECT_EQ(south_.PointInFootprint({-c.x, 0.0f, -c.z}), c.inside);
    }
}

TEST_F(NetTest, SegmentsCrossTheFootprintAtTheirFirstEdge)
{
    const float z0 = 4166.0f;
    struct Case {
        const char* what;
        ZK::Math::Vector3 from, to;
        bool closed;
        std::int32_t edge;
    };
    // The result is the index of the first edge crossed, or -1. Edge 15 is the mouth, which is not
    // tested when the flag is true, so the same segment then gives -1. Edge 6 is the back and edge
    // 1 the +x side. Segments that miss the net or lie wholly inside it give -1.
    const Case cases[] = {
        {"through the mouth", {0.0f, 0.0f, z0 - 100.0f}, {0.0f, 0.0f, z0 + 100.0f}, false, 15},
        {"through the mouth, left open", {0.0f, 0.0f, z0 - 100.0f}, {0.0f, 0.0f, z0 + 100.0f}, true, -1},
        {"out through the back", {30.0f, 0.0f, z0 + 100.0f}, {30.0f, 0.0f, z0 + 300.0f}, true, 6},
        {"through the +x side", {300.0f, 0.0f, z0 + 100.0f}, {0.0f, 0.0f, z0 + 100.0f}, true, 1},
        {"past the net", {300.0f, 0.0f, z0 - 100.0f}, {-300.0f, 0.0f, z0 - 100.0f}, false, -1},
        {"inside it", {0.0f, 0.0f, z0 + 60.0f}, {10.0f, 0.0f, z0 + 120.0f}, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(north_.SegmentCrossesFootprint(c.from, c.to, c.closed), c.edge);
        const ZK::Math::Vector3 from{-c.from.x, c.from.y, -c.from.z}, to{-c.to.x, c.to.y, -c.to.z};
        EXPECT_EQ(south_.SegmentCrossesFootprint(from, to, c.closed), c.edge);
    }
    // The edge planes point out of the net.
    const ZK::Math::Vector4& mouthPlane = north_.GetEdgePlane(15);
    EXPECT_NEAR(mouthPlane.z, -1.0f, 1e-6f);
    // Worked: the plane z = 4190 with an outward normal of -z. A point at z0 - 10 = 4156 gives
    // -4156 + 4190 = 34, showing the mouth edge at z0 + 24.
    EXPECT_NEAR(mouthPlane.z * (z0 - 10.0f) + mouthPlane.w, 34.0f, 1e-2f);
}

TEST_F(NetTest, APuckEntersTheGoalThroughTheMouthOrInsideTheBox)
{
    struct Case {
        const char* what;
        ZK::Math::Vector3 from, to;
        bool entered;
    };
    // A puck counts as entering when it crosses into the mouth between the posts and under the
    // bar, or when it rests or ends inside the box. Leaving through the mouth, passing wide, going
    // over the bar or stopping short do not count.
    const Case cases[] = {
        {"high through the mouth", {0.0f, 150.0f, 4100.0f}, {0.0f, 150.0f, 4300.0f}, true},
        {"high out through the mouth", {0.0f, 150.0f, 4300.0f}, {0.0f, 150.0f, 4100.0f}, false},
        {"wide of the post", {160.0f, 50.0f, 4100.0f}, {160.0f, 50.0f, 4300.0f}, false},
        {"over the bar", {0.0f, 200.0f, 4100.0f}, {0.0f, 200.0f, 4300.0f}, false},
        {"short of the line", {0.0f, 50.0f, 4100.0f}, {0.0f, 50.0f, 4180.0f}, false},
        {"resting inside", {0.0f, 6.0f, 4230.0f}, {0.0f, 6.0f, 4230.0f}, true},
        {"ending inside", {0.0f, 6.0f, 4300.0f}, {0.0f, 6.0f, 4250.0f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(north_.PuckEnteredGoal(c.from, c.to), c.entered);
        const ZK::Math::Vector3 from{-c.from.x, c.from.y, -c.from.z}, to{-c.to.x, c.to.y, -c.to.z};
        EXPECT_EQ(south_.PuckEnteredGoal(from, to), c.entered);
    }
    // The interior centre lies 43.2 behind the mouth edge at 4190, on each side.
    EXPECT_EQ(north_.GetInteriorCentre().z, 4190.0f + 43.2f);
    EXPECT_EQ(south_.GetInteriorCentre().z, -4190.0f - 43.2f);
}

TEST_F(NetTest, AHardHitKnocksTheNetLooseOnOneDrawInTen)
{
    // No draw at 40 or below.
    SeedAIRand(1234u);
    // At a hit of 40 or below, no draw is taken, so the random state is unchanged.
    EXPECT_FALSE(north_.TryDislodge(40.0f));
    EXPECT_EQ(GetAIRandState(), 1234u);
    // Above it exactly one draw, which frees the net when it is 0 of 10.
    std::int32_t loose = 0;
    for (std::uint32_t seed = 0; seed < 1000; ++seed) {
        SeedAIRand(seed);
        const bool expected = AIRand(10, "test") == 0;
        const std::uint32_t afterOne = GetAIRandState();
        // Reset each time, because a net that is already loose answers true without drawing.
        north_.Reset();
        // The same seed is replayed, so TryDislodge's single draw equals the expected one and
        // leaves the same state after it.
        SeedAIRand(seed);
        EXPECT_EQ(north_.TryDislodge(40.5f), expected);
        EXPECT_EQ(GetAIRandState(), afterOne);
        loose += expected ? 1 : 0;
    }
    // Over 1000 seeds, one draw in ten frees the net: about 100, within 30.
    EXPECT_NEAR(loose, 100, 30);
}

TEST_F(NetTest, ALooseNetSlidesAndSpinsDownAndAResetPutsItBack)
{
    // Reseeds until a hit frees the net. A net knocked loose gets a speed of 10 and a fixed spin.
    for (std::uint32_t seed = 0; !north_.TryDislodge(100.0f); ++seed) SeedAIRand(seed);
    EXPECT_EQ(north_.GetBody()->GetSpeed(), 10.0f);
    EXPECT_FLOAT_EQ(north_.GetBody()->GetSpin().Value(), 0.0523599f);
    const float centreBefore = north_.GetFootprintCentre().z;
    // One tick moves the loose net outward, carries its footprint with it and turns its facing.
    north_.Tick();
    EXPECT_GT(north_.GetBody()->GetPosition().z, 4166.0f);  // away from centre ice
    EXPECT_GT(north_.GetFootprintCentre().z, centreBefore);
    EXPECT_GT(north_.GetBody()->GetFacing().Value(), 0.0f);
    EXPECT_TRUE(north_.TryDislodge(0.0f));  // still loose

    // Reset re-places the net with state code 2, at z 4166 and speed 0. A later TryDislodge(0) is
    // then false again.
    north_.Reset();
    EXPECT_TRUE(north_.IsPlaced());
    EXPECT_EQ(north_.GetStateCode(), 2);
    EXPECT_EQ(north_.GetBody()->GetPosition().z, 4166.0f);
    EXPECT_EQ(north_.GetBody()->GetSpeed(), 0.0f);
    EXPECT_FALSE(north_.TryDislodge(0.0f));
}

// The bottle sits at height 208. A puck 10 away launches it at speed 160 but not at 159. A puck 77
// away is too far even at 200.
TEST_F(NetTest, AHardShotNearTheBottleKnocksItOff)
{
    AITest::Puck puck;
    g_aiPuck = &puck;
    const ZK::Math::Vector3 bottle = GetBottlePosition(north_.GetBottleIndex());
    EXPECT_EQ(bottle.y, 208.0f);
    struct Case {
        const char* what;
        float away, speed;
        bool launched;
    };
    const Case cases[] = {
        {"too slow", 10.0f, 159.0f, false},
        {"too far", 77.0f, 200.0f, false},
        {"hard and near", 10.0f, 160.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Place is called before each case, and it re-seats the bottle, so one case's launch does
        // not carry into the next.
        north_.Place();
        puck.PlacedBody().Place(bottle.x + c.away, bottle.y, bottle.z);
        north_.SetImpactVelocity({0.0f, 0.0f, c.speed, 0.0f});
        north_.CheckBottleHit();
        EXPECT_EQ(IsBottleLaunched(north_.GetBottleIndex()), c.launched);
    }
    north_.Place();
    EXPECT_FALSE(IsBottleLaunched(north_.GetBottleIndex()));
}

// Hits cloth particle (4, 8) from 5 units in front, at frame 900. The first tick pushes that
// vertex below its rest z and stamps the snapshot with the frame. Sixty ticks in all unmark the
// cloth and bring it back to rest.
TEST_F(NetTest, TheNetPlaysAClothHitForSixtyFramesAndClearStateRestsIt)
{
    CNetCloth* cloth = north_.GetCloth();
    const NetClothSnapshot* snapshot = CNetCloth::GetSnapshot();
    ASSERT_NE(snapshot, nullptr);
    const float rest = snapshot->saved[NetClothParticle(4, 8)].z;
    const Physics::Vector3& p = CNetCloth::GetParticleSystem()->GetParticle(NetClothParticle(4, 8))->current;
    g_matchRecord.frameCounter = 900;
    cloth->DetectHit(north_.GetBody()->GetPosition(), false, {p.x, p.y, 4166.0f + p.z - 5.0f}, {});
    ASSERT_TRUE(cloth->IsMarked());
    north_.Tick();
    EXPECT_LT(north_.GetModel()->Vertex(4, 8).z, rest);
    EXPECT_EQ(snapshot->header.time, 900);
    // Together with the tick above, this makes sixty ticks.
    for (int f = 1; f < 60; ++f) north_.Tick();
    EXPECT_FALSE(cloth->IsMarked());
    EXPECT_EQ(north_.GetModel()->Vertex(4, 8).z, rest);

    cloth->DetectHit(north_.GetBody()->GetPosition(), false, {p.x, p.y, 4166.0f + p.z - 5.0f}, {});
    north_.Tick();
    // ClearState ends a cloth hit partway through: the mark is cleared, the snapshot time drops to
    // 0 and the vertex returns to rest.
    north_.ClearState();
    EXPECT_FALSE(cloth->IsMarked());
    EXPECT_EQ(snapshot->header.time, 0);
    EXPECT_EQ(north_.GetModel()->Vertex(4, 8).z, rest);
}

TEST_F(NetTest, TheReplayRecordPutsTheNetAndItsClothBack)
{
    std::uint8_t frame[128] = {};
    REPLAY::StreamWriter writer(frame, frame + sizeof frame);
    north_.GetCloth()->DetectHit(north_.GetBody()->GetPosition(), false,
                                 {0.0f, 90.0f, 4166.0f + north_.GetModel()->Vertex(4, 8).z - 5.0f}, {});
    north_.Serialize(writer);
    // Pose 16, bottle 36, cloth header 12.
    EXPECT_EQ(writer.Written(), 64);
    // Worked offset: pose 16 + bottle 36 = 52, so byte 52 is the first byte of the cloth header,
    // which holds the mark.
    EXPECT_EQ(frame[52], 1);  // the cloth's mark

    // The hit is cleared and the net moved, so that only the read can restore them.
    north_.GetCloth()->ClearHit();
    north_.SetPosition({50.0f, 0.0f, 4000.0f});
    REPLAY::StreamReader reader(frame, frame + writer.Written());
    // Reading the record puts the net back at (0, z 4166) and the cloth vertex below its rest
    // position.
    north_.Deserialize(reader);
    EXPECT_FALSE(reader.Overran());
    EXPECT_EQ(north_.GetBody()->GetPosition().z, 4166.0f);
    EXPECT_EQ(north_.GetBody()->GetPosition().x, 0.0f);
    EXPECT_LT(north_.GetModel()->Vertex(4, 8).z, CNetCloth::GetSnapshot()->saved[NetClothParticle(4, 8)].z);
}

// Without the physics fixture there is no particle system, and no debris table is made here, so
// the bottle index is -1. A hit on the cloth never marks it, through ticks or ClearState.
TEST(NetWithoutClothTest, ANetWithoutPhysicsMemoryStandsWithoutCloth)
{
    tNet net(45, 1);
    EXPECT_EQ(CNetCloth::GetParticleSystem(), nullptr);
    EXPECT_EQ(net.GetBottleIndex(), -1);
    net.GetCloth()->DetectHit(net.GetBody()->GetPosition(), false, {0.0f, 90.0f, 4300.0f}, {});
    net.Tick();
    net.ClearState();
    EXPECT_FALSE(net.GetCloth()->IsMarked());
}

}  // namespace
