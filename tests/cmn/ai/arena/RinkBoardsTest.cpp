// The boards mesh as the rink set-up builds it for each layout (its quads,
// corner centres and corner arcs, the normals towards the ice, its release),
// and the nearest-surface and path queries against the built mesh.
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/arena/ArenaSurfaces.h"
#include "cmn/ai/arena/RinkBoards.h"
#include "cmn/ai/arena/RinkZones.h"
#include "cmn/ai/bench/BenchGeometry.h"
#include "cmn/ai/skaterplay/SkaterPlay.h"
#include "cmn/league/gamedata/GameData.h"
#include "cmn/physics/MeshTree.h"
#include "cmn/physics/PhysicsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

using ZK::Math::Vector3;

namespace {

class RinkBoardsTest : public PhysicsTest::LibraryFixture {
protected:
    RinkBoardsTest()
    {
        g_gameData.match.rules = 0;
        SetUpRinkGeometry(kRinkNormal);
    }
    ~RinkBoardsTest() override
    {
        DestroyBoardsMesh();
        std::copy(std::begin(savedCorners_), std::end(savedCorners_), std::begin(g_boardCornerCentres));
    }

    // The signed distance of the point to the quad's plane along its normal.
    static float PlaneDistance(const Physics::MeshQuad& quad, const Vector3& p)
    {
        const Vector3& c = quad.corners[0];
        return (p.x - c.x) * quad.normal.x + (p.y - c.y) * quad.normal.y + (p.z - c.z) * quad.normal.z;
    }

    AITest::KeepGlobal<RinkDimensions> rink_{g_rinkDimensions};
    AITest::KeepGlobal<std::int32_t> layout_{g_rinkLayout};
    AITest::KeepGlobal<GameData> gameData_{g_gameData};
    ZK::Math::Vector2 savedCorners_[kBoardCornerCount] = {g_boardCornerCentres[0], g_boardCornerCentres[1],
                                                         g_boardCornerCentres[2], g_boardCornerCentres[3]};
};

}  // namespace

TEST_F(RinkBoardsTest, TheStandardRinkHasFortyQuadsFacingTheIce)
{
    ASSERT_NE(g_boardsMesh, nullptr);
    EXPECT_EQ(g_rinkLayout, kRinkLayoutNormal);
    EXPECT_FALSE(IsRinkLayoutTwo());
    EXPECT_EQ(g_boardsMesh->FaceCount(), 40);
    EXPECT_GE(g_boardsMesh->NodeCapacity(), 47);
    EXPECT_EQ(g_boardCornerCentres[0].x, 1080.0f);
    EXPECT_EQ(g_boardCornerCentres[0].y, 3840.0f);
    EXPECT_EQ(g_boardCornerCentres[3].x, -1080.0f);
    EXPECT_EQ(g_boardCornerCentres[3].y, -3840.0f);
    for (std::int32_t i = 0; i < g_boardsMesh->FaceCount(); ++i) {
        const Physics::MeshQuad& quad = g_boardsMesh->GetQuad(i);
        EXPECT_NEAR(quad.normal.y, 0.0f, 1e-6f) << i;
        EXPECT_GT(PlaneDistance(quad, {0.0f, 0.0f, 0.0f}), 0.0f) << i;
        EXPECT_EQ(quad.corners[0].y, 0.0f);
        EXPECT_EQ(quad.corners[1].y, 168.0f);
    }

    // Corner 1's arc: its first quad (the ninth face) starts straight along
    // +z of its centre, its eighth ends on the side boards.
    const Physics::MeshQuad& first = g_boardsMesh->GetQuad(8);
    EXPECT_FLOAT_EQ(first.corners[0].x, 1080.0f);
    EXPECT_FLOAT_EQ(first.corners[0].z, 4800.0f);
    const Physics::MeshQuad& last = g_boardsMesh->GetQuad(15);
    EXPECT_NEAR(last.corners[3].x, 2040.0f, 1e-3f);
    EXPECT_NEAR(last.corners[3].z, 3840.0f, 1e-3f);
    // Every arc point lies on the circle of 960.
    for (std::int32_t i = 8; i < 40; ++i) {
        const ZK::Math::Vector2& c = g_boardCornerCentres[(i - 8) / 8];
        const Vector3& p = g_boardsMesh->GetQuad(i).corners[0];
        EXPECT_NEAR(std::hypot(p.x - c.x, p.z - c.y), 960.0f, 1e-2f) << i;
    }

    DestroyBoardsMesh();
    EXPECT_EQ(g_boardsMesh, nullptr);
    DestroyBoardsMesh();  // harmless
    EXPECT_EQ(allocator.LiveBlocks(), 0);
}

TEST_F(RinkBoardsTest, TheWideAndTheHalfRink)
{
    g_gameData.match.rules = 1u << 18;
    SetUpRinkGeometry(kRinkNormal);
    EXPECT_TRUE(IsRinkLayoutTwo());
    EXPECT_EQ(GetBenchX(), 2594.0f);
    EXPECT_EQ(g_rinkDimensions.xMax, 2400.0f);
    EXPECT_EQ(g_rinkDimensions.width, 4800.0f);
    EXPECT_EQ(g_boardCornerCentres[1].x, -1440.0f);
    EXPECT_EQ(g_boardsMesh->FaceCount(), 40);
    EXPECT_EQ(ClassifyRinkZone9({1440.0f, 0.0f, 0.0f}), 3);
    EXPECT_EQ(ClassifyRinkZone9({1300.0f, 0.0f, 0.0f}), 4);

    // The mini-game's end zone: from the blue line, the far corners only.
    SetUpRinkGeometry(kRinkMiniGame);
    EXPECT_EQ(g_rinkLayout, kRinkLayoutHalf);
    EXPECT_EQ(GetBenchX(), 2234.0f);
    EXPECT_EQ(g_rinkDimensions.zMin, 1324.0f);
    EXPECT_EQ(g_boardsMesh->FaceCount(), 24);
    EXPECT_EQ(g_boardCornerCentres[2].y, 2284.0f);
    const Vector3 inside{0.0f, 0.0f, 3000.0f};
    for (std::int32_t i = 0; i < g_boardsMesh->FaceCount(); ++i)
        EXPECT_GT(PlaneDistance(g_boardsMesh->GetQuad(i), inside), 0.0f) << i;
    // The blue-line wall spans the whole width.
    SurfaceHit hit{};
    ASSERT_TRUE(QueryNearestSurface(&hit, {1900.0f, 0.0f, 1400.0f}, 200.0f));
    EXPECT_FLOAT_EQ(hit.distance, 76.0f);
    EXPECT_FLOAT_EQ(hit.normal.z, 1.0f);
}

TEST_F(RinkBoardsTest, TheNearestSurfaceOfThePoint)
{
    struct Case {
        const char* what;
        Vector3 p;
        float r;
        bool found;
        float distance;
        Vector3 normal;
    };
    const Case cases[] = {
        {"end boards ahead", {0.0f, 0.0f, 4700.0f}, 200.0f, true, 100.0f, {0.0f, 0.0f, -1.0f}},
        {"side boards, any height", {-1940.0f, 900.0f, 0.0f}, 150.0f, true, 100.0f, {1.0f, 0.0f, 0.0f}},
        {"beyond the boards wins", {300.0f, 0.0f, 4850.0f}, 100.0f, true, -50.0f, {0.0f, 0.0f, -1.0f}},
    };
    for (const Case& c : cases) {
        SurfaceHit hit{};
        EXPECT_EQ(QueryNearestSurface(&hit, c.p, c.r), c.found) << c.what;
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.what;
        EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-6f) << c.what;
        EXPECT_NEAR(hit.normal.z, c.normal.z, 1e-6f) << c.what;
        // The point is moved onto the wall's plane.
        EXPECT_NEAR(hit.point.x, c.p.x - c.distance * c.normal.x, 1e-3f) << c.what;
        EXPECT_NEAR(hit.point.z, c.p.z - c.distance * c.normal.z, 1e-3f) << c.what;
    }

    // In a corner the arc is nearer than both straight walls' planes.
    SurfaceHit corner{};
    const Vector3 p{1700.0f, 0.0f, 4500.0f};
    ASSERT_TRUE(QueryNearestSurface(&corner, p, 200.0f));
    const float fromCentre = std::hypot(p.x - 1080.0f, p.z - 3840.0f);
    EXPECT_NEAR(corner.distance, 960.0f - fromCentre, 5.0f);
    EXPECT_LT(corner.normal.x, 0.0f);
    EXPECT_LT(corner.normal.z, 0.0f);

    // Nothing near the centre of the ice; far outside the rink the tree
    // hands out no face at all.
    SurfaceHit none{};
    EXPECT_FALSE(QueryNearestSurface(&none, {0.0f, 0.0f, 0.0f}, 300.0f));
    EXPECT_FALSE(QueryNearestSurface(&none, {0.0f, 0.0f, 9000.0f}, 300.0f));
    EXPECT_EQ(none.distance, kNoSurfaceDistance);
}

TEST_F(RinkBoardsTest, ThePathsFirstCrossing)
{
    SurfaceHit hit{};
    ASSERT_TRUE(QuerySurfaceAlongSegment(&hit, {0.0f, 0.0f, 4000.0f}, {0.0f, 0.0f, 5000.0f}, 0.0f));
    EXPECT_FLOAT_EQ(hit.distance, 0.8f);
    EXPECT_FLOAT_EQ(hit.point.z, 4800.0f);
    EXPECT_FLOAT_EQ(hit.endDistance, -200.0f);
    EXPECT_FLOAT_EQ(hit.normal.z, -1.0f);

    // The radius meets the wall earlier.
    ASSERT_TRUE(QuerySurfaceAlongSegment(&hit, {0.0f, 0.0f, 4000.0f}, {0.0f, 0.0f, 5000.0f}, 12.0f));
    EXPECT_FLOAT_EQ(hit.distance, 0.788f);
    EXPECT_FLOAT_EQ(hit.endDistance, -212.0f);

    // Across the side boards to the left.
    ASSERT_TRUE(QuerySurfaceAlongSegment(&hit, {-1000.0f, 0.0f, 0.0f}, {-3000.0f, 0.0f, 0.0f}, 0.0f));
    EXPECT_FLOAT_EQ(hit.distance, 0.52f);
    EXPECT_FLOAT_EQ(hit.normal.x, 1.0f);

    // Starting behind the wall and going deeper: touched, nothing kept.
    SurfaceHit inside{};
    EXPECT_TRUE(QuerySurfaceAlongSegment(&inside, {0.0f, 0.0f, 4805.0f}, {0.0f, 0.0f, 4900.0f}, 12.0f));
    EXPECT_EQ(inside.distance, 1.0f);

    // A path on open ice crosses nothing.
    SurfaceHit open{};
    EXPECT_FALSE(QuerySurfaceAlongSegment(&open, {0.0f, 0.0f, 0.0f}, {100.0f, 0.0f, 300.0f}, 12.0f));
    EXPECT_EQ(open.distance, 1.0f);

    // Without a mesh no wall is found at all.
    DestroyBoardsMesh();
    EXPECT_FALSE(QuerySurfaceAlongSegment(&open, {0.0f, 0.0f, 4000.0f}, {0.0f, 0.0f, 5000.0f}, 0.0f));
    EXPECT_FALSE(QueryNearestSurface(&open, {0.0f, 0.0f, 4850.0f}, 100.0f));
}
