// The goal nets' cloth: packing of offsets, the build of the particle grid,
// the hit rules (height, reach, the posts' columns, one mark at a time), the
// recorded deformation of a hit and its replay into the net model.
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/match/MatchRecord.h"
#include "cmn/ai/net/NetCloth.h"
#include "cmn/ai/net/NetModelGrid.h"
#include "cmn/physics/ParticleSystem.h"
#include "cmn/physics/PhysicsFixture.h"

#include <gtest/gtest.h>

namespace {

TEST(PackOffsetTest, PacksQuarterUnitsOfEachComponentIntoItsBits)
{
    struct Case {
        ZK::Math::Vector3 difference;
        std::uint32_t word;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, 0u},
        {{1.0f, 0.0f, 0.0f}, 0x4u},
        {{-1.0f, 0.0f, 0.0f}, 0xFCu},
        {{0.0f, 2.0f, 0.0f}, 0x800u},
        {{0.0f, 0.0f, -3.0f}, 0xFFF40000u},
        {{0.3f, -0.3f, 0.2f}, 0x00000001u | 0xFF00u},  // truncated towards zero: 1.2, -1.2, 0.8
        {{40.0f, 0.0f, 100.0f}, 0x01900000u | 0xA0u},  // x wraps to 8 bits, z keeps 16
    };
    const ZK::Math::Vector3 base{10.0f, 20.0f, 30.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        // The moved point is built on a base that is not zero, so each expected word shows the
        // packing of the difference and not of the position.
        const ZK::Math::Vector3 moved{base.x + c.difference.x, base.y + c.difference.y, base.z + c.difference.z};
        EXPECT_EQ(PackOffset(moved, base), c.word);
    }
}

TEST(PackOffsetTest, UnpackingAtAQuarterGivesBackTheOffsetInRange)
{
    const ZK::Math::Vector3 base{1.0f, 2.0f, 3.0f};
    // The difference (-5.5, 7.25, -123.75) is (-22, 29, -495) in quarters. All three fit their
    // signed 8, 8 and 16 bit fields, so unpacking with a step of 0.25 gives each component back
    // exactly.
    const ZK::Math::Vector3 moved{-4.5f, 9.25f, -120.75f};
    const ZK::Math::Vector3 back = UnpackOffset(PackOffset(moved, base), base, 0.25f);
    EXPECT_FLOAT_EQ(back.x, moved.x);
    EXPECT_FLOAT_EQ(back.y, moved.y);
    EXPECT_FLOAT_EQ(back.z, moved.z);
}

class NetClothTest : public PhysicsTest::LibraryFixture {
protected:
    NetClothTest()
    {
        // Build and Sync run only when Init succeeds, and the grid they fill is reached through
        // static calls, so it is shared by every cloth.
        if (cloth_.Init(1, &model_)) {
            cloth_.Build();
            cloth_.Sync(true);
        }
        // The destructor destroys the shared grid, so each test builds it afresh here and none
        // sees another's particles.
        system_ = CNetCloth::GetParticleSystem();
    }
    ~NetClothTest() override { CNetCloth::DestroyShared(); }

    // Where particle (row, column) stands on the ice for a net at the
    // position.
    ZK::Math::Vector3 ParticleOnIce(std::int32_t row, std::int32_t column, const ZK::Math::Vector3& net) const
    {
        const Physics::Vector3& p = system_->GetParticle(NetClothParticle(row, column))->current;
        // For the net at negative z the particle's x and z are mirrored, so one grid serves both
        // ends. y, the height, is used as it stands.
        const float side = net.z < 0.0f ? -1.0f : 1.0f;
        return {net.x + side * p.x, net.y + p.y, net.z + side * p.z};
    }

    AITest::KeepGlobal<MatchRecord> match_{g_matchRecord};
    NetModelGrid model_;
    CNetCloth cloth_;
    Physics::ParticleSystem* system_ = nullptr;
    const ZK::Math::Vector3 north_{0.0f, 0.0f, 4166.0f};
    const ZK::Math::Vector3 south_{0.0f, 0.0f, -4166.0f};
    const ZK::Math::Vector3 still_{0.0f, 0.0f, 0.0f};
};

TEST_F(NetClothTest, TheGridIsJoinedAlongAndBetweenItsRowsAndHeldByTheFrame)
{
    ASSERT_NE(system_, nullptr);
    // 14 joins in each of 7 rows and 14 between each of 6 row pairs; each
    // row held at both posts, rows 1 and 7 along the bars.
    EXPECT_EQ(system_->ConstraintCount(), 7 * 14 + 6 * 14);
    // That is 98 + 84 = 182 constraints, and 14 + 30 = 44 anchors, since the two bars anchor each
    // of the 15 columns.
    EXPECT_EQ(system_->AnchorCount(), 7 * 2 + 2 * 15);
    // The rest shape is what the model shows.
    const NetClothSnapshot* snapshot = CNetCloth::GetSnapshot();
    // Rows and columns count from 1, as the model's Vertex does, so both loops run up to their
    // limits inclusive.
    for (std::int32_t r = 1; r <= kNetClothRows; ++r)
        for (std::int32_t c = 1; c <= kNetClothColumns; ++c)
            EXPECT_EQ(model_.Vertex(r, c).z, snapshot->saved[NetClothParticle(r, c)].z);
    // A second net's cloth shares the grid and builds nothing more.
    NetModelGrid other;
    CNetCloth second;
    EXPECT_FALSE(second.Init(0, &other));
    EXPECT_EQ(CNetCloth::GetParticleSystem(), system_);
}

TEST_F(NetClothTest, WithoutPhysicsMemoryThereIsNoCloth)
{
    // The puck's place is read before DestroyShared, because ParticleOnIce reads particles from
    // the shared system that is about to go.
    const ZK::Math::Vector3 puck = ParticleOnIce(4, 8, north_);
    CNetCloth::DestroyShared();
    // With the allocator failing from its first request, Init cannot build the shared grid and the
    // static system stays null.
    allocator.FailAfter(0);
    NetModelGrid model;
    CNetCloth cloth;
    EXPECT_FALSE(cloth.Init(0, &model));
    EXPECT_EQ(CNetCloth::GetParticleSystem(), nullptr);
    // With no grid, a puck placed where a particle stood still marks nothing.
    cloth.DetectHit(north_, false, puck, still_);
    EXPECT_FALSE(cloth.IsMarked());
    // FailAfter(-1) undoes the failure set above before the fixture is torn down.
    allocator.FailAfter(-1);
}

TEST_F(NetClothTest, TheBackBarStopsTheMiddleColumn)
{
    Physics::Particle* p = system_->GetParticle(NetClothParticle(3, 8));
    // The clamp keeps this middle-column particle at least 3 below the back bar's z for row 3. A
    // particle moved 20 under that limit is put back on it, and one 1 above it is left alone.
    const float limit = CNetCloth::GetBackBarZ(3) - 3.0f;
    p->current.z = limit - 20.0f;
    NetClothClamp(*system_, 0);
    EXPECT_EQ(p->current.z, limit);
    p->current.z = limit + 1.0f;
    NetClothClamp(*system_, 0);
    EXPECT_EQ(p->current.z, limit + 1.0f);
}

TEST_F(NetClothTest, HitRules)
{
    struct Case {
        const char* what;
        std::int32_t row, column;
        float height;  // the puck's height, or the particle's own when negative
        float away;    // how far in front of the particle the puck is
        bool handled;
        bool marked;
    };
    // Columns 1 and 15 are never marked, row 1 needs a puck at least 16 high, and the top row
    // takes a puck at 250 but not at 290.
    const Case cases[] = {
        {"a puck at a middle particle", 4, 8, -1.0f, 10.0f, false, true},
        {"a puck just 16 above the ice", 1, 8, 16.0f, 0.0f, false, true},
        {"a puck below 16", 1, 8, 15.9f, 0.0f, false, false},
        {"already handled", 4, 8, -1.0f, 10.0f, true, false},
        {"nearest the first column", 4, 1, -1.0f, 0.0f, false, false},
        {"nearest the last column", 4, 15, -1.0f, 0.0f, false, false},
        {"beyond the reach, above the top row", 7, 8, 290.0f, 0.0f, false, false},
        {"within the reach, above the top row", 7, 8, 250.0f, 0.0f, false, true},
    };
    // Every case runs against both nets, so the mirroring in ParticleOnIce is covered at positive
    // and at negative z.
    for (const ZK::Math::Vector3& net : {north_, south_}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // ClearHit drops the previous case's mark. Without it, the one-mark rule would turn
            // away every later hit.
            cloth_.ClearHit();
            ZK::Math::Vector3 puck = ParticleOnIce(c.row, c.column, net);
            if (c.height >= 0.0f) puck.y = c.height;
            // The sign follows the net's side. At the north net, 10 away takes 10 off z; at the
            // south net it adds 10.
            puck.z -= (net.z < 0.0f ? -1.0f : 1.0f) * c.away;  // towards centre ice
            // The hit time comes from the match's frame counter at the moment of detection, and
            // the velocity's z of 3 is kept with it.
            g_matchRecord.frameCounter = 321;
            cloth_.DetectHit(net, c.handled, puck, {1.0f, 2.0f, 3.0f});
            EXPECT_EQ(cloth_.IsMarked(), c.marked);
            if (!c.marked) continue;
            EXPECT_EQ(cloth_.GetHitRow(), c.row);
            EXPECT_EQ(cloth_.GetHitColumn(), c.column);
            EXPECT_EQ(cloth_.GetHitTime(), 321);
            EXPECT_EQ(cloth_.GetHitVelocity().z, 3.0f);
            // Any accepted puck under 30 is a low hit, so the case at 16 is low.
            EXPECT_EQ(cloth_.IsLowHit(), puck.y < 30.0f);
        }
    }
}

TEST_F(NetClothTest, AMarkedClothKeepsItsFirstHitUntilItsSixtyFramesAreOver)
{
    // The second hit comes while the first is still marked and is dropped, so row 4, column 8
    // stays.
    cloth_.DetectHit(north_, false, ParticleOnIce(4, 8, north_), still_);
    cloth_.DetectHit(north_, false, ParticleOnIce(2, 5, north_), still_);
    EXPECT_EQ(cloth_.GetHitRow(), 4);
    EXPECT_EQ(cloth_.GetHitColumn(), 8);
    // After 59 counted frames the mark remains. The 60th clears it and returns the frame counter
    // to 0.
    for (int f = 0; f < 59; ++f) cloth_.CountFrame();
    EXPECT_TRUE(cloth_.IsMarked());
    cloth_.CountFrame();
    EXPECT_FALSE(cloth_.IsMarked());
    EXPECT_EQ(cloth_.GetFrameCounter(), 0);
}

TEST_F(NetClothTest, AHitRecordsFromTheRestShapeWithOnlyThePushedParticlesMoved)
{
    struct Case {
        const char* what;
        std::int16_t kind;
        std::int32_t row, column;
        // Rows and columns that the push reaches, and the offset in z of
        // the hit particle in quarter units.
        std::int32_t rowLo, rowHi, columnLo, columnHi;
        std::int32_t hitOffset;
    };
    // The point hit at row 4, column 8 reaches 2 rows and 3 columns each way (rows 2-6, columns
    // 5-11). At row 1, column 2 the same reach would run to row -1 and column -1, so it is clamped
    // to rows 1-3 and columns 1-5.
    const Case cases[] = {
        {"a hit at a point", 0, 4, 8, 2, 6, 5, 11, -120},
        {"a hit near the corner, clamped to the grid", 0, 1, 2, 1, 3, 1, 5, -120},
        {"a shot into the top of the netting", 1, 6, 14, 1, 2, 12, 15, -20},
    };
    const NetClothSnapshot* snapshot = CNetCloth::GetSnapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the fields ApplyHit reads for the case are set; the rest stay zero.
        NetClothHeader hit{};
        hit.marked = 1;
        hit.kind = c.kind;
        hit.row = static_cast<std::uint8_t>(c.row);
        hit.column = static_cast<std::uint8_t>(c.column);
        hit.time = 77;
        // The recording starts from the saved rest shape, so the previous case's push leaves no
        // trace in frame 0.
        cloth_.ApplyHit(hit);
        EXPECT_EQ(snapshot->header.time, 77);
        for (std::int32_t r = 1; r <= kNetClothRows; ++r) {
            for (std::int32_t cl = 1; cl <= kNetClothColumns; ++cl) {
                // Each word in frames[0] is that particle's packed offset from its rest place.
                const std::uint32_t word = snapshot->frames[0][NetClothParticle(r, cl)];
                const bool pushed = r >= c.rowLo && r <= c.rowHi && cl >= c.columnLo && cl <= c.columnHi;
                const auto z = static_cast<std::int16_t>(word >> 16);
                // The low 16 bits hold x and y, so zero there means the push moved particles only
                // in z.
                EXPECT_EQ(word & 0xFFFFu, 0u) << r << "," << cl;
                // Offsets are in quarter units. A pushed particle at -20 has moved back 5, and the
                // point hit's own particle at -120 has moved back 30, the push the replay test
                // below relies on.
                if (c.kind == 0 && r == c.row && cl == c.column)
                    EXPECT_EQ(z, c.hitOffset);
                else
                    EXPECT_EQ(z, pushed ? -20 : 0) << r << "," << cl;
            }
        }
        // The frames after it move on from the push.
        const std::int32_t moved = NetClothParticle(c.rowLo, c.column);
        // The particle on the push's edge row in the hit column differs between frames 0 and 1, so
        // later frames are recorded and not copied from the first.
        EXPECT_NE(snapshot->frames[1][moved], snapshot->frames[0][moved]);
    }
}

TEST_F(NetClothTest, ReplayShowsTheRecordedFrameAndRecordsAgainForAnotherHit)
{
    // DetectHit marks the cloth, and MakeHeader turns that mark into the header that Replay reads.
    cloth_.DetectHit(north_, false, ParticleOnIce(4, 8, north_), still_);
    const NetClothSnapshot* snapshot = CNetCloth::GetSnapshot();
    const float rest = snapshot->saved[NetClothParticle(4, 8)].z;
    NetClothHeader state = cloth_.MakeHeader();
    // The snapshot takes the header's time. A later replay with the same time reuses the recorded
    // frames, as the frame-30 step below shows.
    cloth_.Replay(state);
    EXPECT_EQ(snapshot->header.time, state.time);
    // The point push of 30 scaled by the weight of a hit near the middle.
    EXPECT_GT(cloth_.GetWeight(), 1.0f);
    EXPECT_LE(cloth_.GetWeight(), 4.0f);
    // The weight scales the whole offset, so with a weight of 2 the vertex would sit 60 back from
    // rest. The 1e-3 tolerance covers float rounding.
    EXPECT_NEAR(model_.Vertex(4, 8).z, rest - 30.0f * cloth_.GetWeight(), 1e-3f);
    // Row 1, column 14 lies outside the push around row 4, column 8, so its vertex keeps the rest
    // shape.
    EXPECT_EQ(model_.Vertex(1, 14).z, snapshot->saved[NetClothParticle(1, 14)].z);

    state.frame = 30;
    const std::uint32_t recorded = snapshot->frames[30][NetClothParticle(4, 8)];
    // Frame 30 was recorded by the first replay. Its word must stay the same, and the vertex must
    // equal that word unpacked with a step of a quarter times the weight.
    cloth_.Replay(state);
    EXPECT_EQ(snapshot->frames[30][NetClothParticle(4, 8)], recorded);  // not recorded again
    EXPECT_NEAR(model_.Vertex(4, 8).z, UnpackOffset(recorded, snapshot->saved[NetClothParticle(4, 8)], 0.25f * cloth_.GetWeight()).z, 1e-3f);

    // A different time makes the header a new hit, so the snapshot records again and takes its
    // column of 3.
    state.time = static_cast<std::int16_t>(state.time + 1);
    state.column = 3;
    cloth_.Replay(state);
    EXPECT_EQ(snapshot->header.column, 3);

    // With the mark cleared, the model returns to the rest shape.
    state.marked = 0;
    cloth_.Replay(state);
    EXPECT_EQ(model_.Vertex(4, 8).z, rest);
}

TEST_F(NetClothTest, AHitLowByThePostKeepsTheReplayWeightAtOne)
{
    // Row 2, column 2 is low and beside the first post, and its replay weight is expected to be
    // exactly 1.
    const ZK::Math::Vector3 puck = ParticleOnIce(2, 2, north_);
    cloth_.DetectHit(north_, false, puck, still_);
    ASSERT_TRUE(cloth_.IsMarked());
    cloth_.Replay(cloth_.MakeHeader());
    EXPECT_EQ(cloth_.GetWeight(), 1.0f);
}

TEST_F(NetClothTest, RestoreStillsTheParticlesAtRest)
{
    cloth_.ApplyHit(NetClothHeader{1, 4, 8, 0, 0, 5, 1});
    // Restore sets both the current and the previous position of every particle to its saved rest
    // place. With no motion left between the two, the cloth does not spring back.
    cloth_.Restore();
    const NetClothSnapshot* snapshot = CNetCloth::GetSnapshot();
    for (std::int32_t i = 0; i < kNetClothParticles; ++i) {
        const Physics::Particle* p = system_->GetParticle(i);
        EXPECT_EQ(p->current.z, snapshot->saved[i].z);
        EXPECT_EQ(p->previous.z, snapshot->saved[i].z);
    }
    // The model follows the particles, so the pushed vertex is back at rest as well.
    EXPECT_EQ(model_.Vertex(4, 8).z, snapshot->saved[NetClothParticle(4, 8)].z);
}

}  // namespace
