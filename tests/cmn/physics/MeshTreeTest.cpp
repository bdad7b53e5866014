// The face mesh: its capacity, faces and normals, the build of its box tree,
// box and segment queries in batches, the sphere-against-mesh test, and
// several meshes alive at once.
#include "PhysicsExpect.h"
#include "PhysicsFixture.h"

#include "cmn/physics/MeshTree.h"
#include "cmn/physics/PairTests.h"
#include "cmn/physics/Shapes.h"

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

using namespace Physics;

namespace {

// The boards of a small rink, x in [-10, 10], z in [-20, 20], 1 high: each
// wall in two halves, in this order.
enum BoardFace { kNorthWest, kNorthEast, kSouthWest, kSouthEast, kEastNorth, kEastSouth, kWestNorth, kWestSouth };

void AddBoards(MeshTree& mesh)
{
    const auto wall = [&](float x0, float z0, float x1, float z1) {
        mesh.AddQuad({x0, 0, z0}, {x1, 0, z1}, {x1, 1, z1}, {x0, 1, z0});
    };
    wall(-10, 20, 0, 20);
    wall(0, 20, 10, 20);
    wall(-10, -20, 0, -20);
    wall(0, -20, 10, -20);
    wall(10, 0, 10, 20);
    wall(10, -20, 10, 0);
    wall(-10, 0, -10, 20);
    wall(-10, -20, -10, 0);
}

BoxShape QueryBoxAt(const Vector4& centre, const Vector4& half)
{
    BoxShape box;
    box.centre = centre;
    box.halfExtents = half;
    return box;
}

// Every batch of a query until it answers 0.
template <typename Query>
std::vector<std::int32_t> AllBatches(MeshTree& mesh, std::int32_t n, Query query, int* batches = nullptr)
{
    std::vector<std::int32_t> faces;
    std::vector<std::int32_t> out(static_cast<std::size_t>(n) + 1);
    mesh.BeginQuery(0);
    int count = 0;
    for (std::int32_t got; (got = query(out.data(), n)) > 0; ++count) {
        EXPECT_LE(got, n + 1);
        faces.insert(faces.end(), out.begin(), out.begin() + got);
    }
    mesh.EndQuery();
    if (batches) *batches = count;
    std::sort(faces.begin(), faces.end());
    return faces;
}

class PhysicsMeshTree : public PhysicsTest::LibraryFixture {};

}  // namespace

TEST_F(PhysicsMeshTree, CapacityIsEvenAndAFullMeshStoresNothing)
{
    MeshTree mesh(MeshTree::kMeshQuads, 7, 0);
    EXPECT_EQ(8, mesh.FaceMaximum());
    EXPECT_EQ(15, mesh.NodeCapacity());
    for (std::int32_t i = 0; i < 8; ++i) EXPECT_EQ(i, mesh.AddQuad({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}));
    EXPECT_EQ(8, mesh.AddQuad({5, 0, 0}, {6, 0, 0}, {6, 1, 0}, {5, 1, 0}));
    EXPECT_EQ(8, mesh.FaceCount());
    EXPECT_FLOAT_EQ(0.0f, mesh.GetQuad(7).corners[0].x);
    // A quad mesh takes no triangles.
    EXPECT_EQ(8, mesh.AddTriangle({0, 0, 0}, {1, 0, 0}, {1, 1, 0}));

    // The game's boards mesh asks for fewer nodes than a tree can need.
    MeshTree boards(MeshTree::kMeshQuads, 40, 47);
    EXPECT_EQ(79, boards.NodeCapacity());
    MeshTree roomy(MeshTree::kMeshTriangles, 4, 20);
    EXPECT_EQ(20, roomy.NodeCapacity());
}

TEST_F(PhysicsMeshTree, FacesKeepTheirNormals)
{
    MeshTree quads(MeshTree::kMeshQuads, 2, 0);
    quads.AddQuad({0, 0, 0}, {2, 0, 0}, {2, 3, 0}, {0, 3, 0});
    MathTest::ExpectNear(Vector3{0, 0, 1}, quads.GetQuad(0).normal);
    MeshTree triangles(MeshTree::kMeshTriangles, 2, 0);
    EXPECT_EQ(0, triangles.AddTriangle({0, 0, 0}, {0, 0, 1}, {1, 0, 0}));
    MathTest::ExpectNear(Vector3{0, 1, 0}, triangles.GetTriangle(0).normal);
}

TEST_F(PhysicsMeshTree, TwoFacesMakeTheRootALeafHoldingBoth)
{
    MeshTree mesh(MeshTree::kMeshQuads, 2, 0);
    mesh.AddQuad({0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0});
    mesh.AddQuad({0, 0, 4}, {2, 0, 4}, {2, 1, 4}, {0, 1, 4});
    mesh.Build();
    EXPECT_EQ(1, mesh.NodeCount());
    const MeshTree::Node& root = mesh.GetNode(0);
    EXPECT_EQ(MeshTree::kLeafBit | 0u | 1u << 15, root.word);
    MathTest::ExpectNear(Vector3{1, 0.5f, 2}, root.centre);
    MathTest::ExpectNear(Vector3{1, 0.5f, 2}, root.halfExtents);
    EXPECT_FLOAT_EQ(2.0f, mesh.GetBoundingRadius());
}

TEST_F(PhysicsMeshTree, BoxQueriesFindTheFacesNearTheBoxInBatches)
{
    MeshTree mesh(MeshTree::kMeshQuads, 8, 0);
    AddBoards(mesh);
    mesh.Build();
    // Four leaves of two faces under three inner nodes.
    EXPECT_EQ(7, mesh.NodeCount());
    EXPECT_EQ(2, mesh.DeepestLevel());

    const BoxShape corner = QueryBoxAt({9.5f, 0.5f, 19.5f, 1}, {1, 1, 1, 0});
    EXPECT_EQ((std::vector<std::int32_t>{kNorthEast, kEastNorth}),
              AllBatches(mesh, 100, [&](std::int32_t* out, std::int32_t n) { return mesh.QueryBox(corner, out, n); }));

    const BoxShape above = QueryBoxAt({0, 5, 0, 1}, {30, 1, 30, 0});
    mesh.BeginQuery(0);
    std::int32_t out[3];
    EXPECT_EQ(0, mesh.QueryBox(above, out, 2));

    // More hits than a batch holds: every face once, over several batches.
    const BoxShape all = QueryBoxAt({0, 0, 0, 1}, {11, 2, 21, 0});
    int batches = 0;
    const std::vector<std::int32_t> faces =
        AllBatches(mesh, 3, [&](std::int32_t* o, std::int32_t n) { return mesh.QueryBox(all, o, n); }, &batches);
    EXPECT_EQ((std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7}), faces);
    EXPECT_GE(batches, 2);
}

TEST_F(PhysicsMeshTree, SegmentQueriesIgnoreHeight)
{
    MeshTree mesh(MeshTree::kMeshQuads, 8, 0);
    AddBoards(mesh);
    mesh.Build();
    const auto segmentQuery = [&](const MeshTree::Segment& segment) {
        return AllBatches(mesh, 100,
                          [&](std::int32_t* out, std::int32_t n) { return mesh.QuerySegment(segment, out, n); });
    };
    // Five units above the boards, crossing the east wall's north half.
    const std::vector<std::int32_t> high = segmentQuery({{0, 6, 15}, {12, 0, 0}, 0.1f});
    EXPECT_TRUE(std::count(high.begin(), high.end(), std::int32_t{kEastNorth}));
    EXPECT_FALSE(std::count(high.begin(), high.end(), std::int32_t{kWestSouth}));
    // Below the ice along the south wall.
    const std::vector<std::int32_t> low = segmentQuery({{-8, -3, -19.5f}, {16, 0, 0}, 1.0f});
    EXPECT_TRUE(std::count(low.begin(), low.end(), std::int32_t{kSouthWest}));
    EXPECT_TRUE(std::count(low.begin(), low.end(), std::int32_t{kSouthEast}));
    EXPECT_FALSE(std::count(low.begin(), low.end(), std::int32_t{kNorthEast}));
    // Outside the rink, clear of every node.
    EXPECT_TRUE(segmentQuery({{30, 0, 30}, {10, 0, 10}, 0.1f}).empty());
}

TEST_F(PhysicsMeshTree, FacesWithOneCentroidSplitIntoHalves)
{
    MeshTree mesh(MeshTree::kMeshTriangles, 5, 0);
    for (int i = 0; i < 5; ++i) mesh.AddTriangle({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
    mesh.Build();
    EXPECT_GT(mesh.NodeCount(), 1);
    const BoxShape box = QueryBoxAt({0.5f, 0, 0.5f, 1}, {0.1f, 0.1f, 0.1f, 0});
    EXPECT_EQ((std::vector<std::int32_t>{0, 1, 2, 3, 4}),
              AllBatches(mesh, 100, [&](std::int32_t* out, std::int32_t n) { return mesh.QueryBox(box, out, n); }));
}

TEST_F(PhysicsMeshTree, SpheresHitTheFacesOfTheMesh)
{
    MeshTree mesh(MeshTree::kMeshQuads, 8, 0);
    AddBoards(mesh);
    mesh.Build();
    PairTestBuffers buffers;
    ASSERT_TRUE(buffers.Init());
    SphereShape ball(0.5f);
    ball.startCentre = {5, 0.5f, 18, 1};
    ball.endCentre = {5, 0.5f, 19.75f, 1};
    EXPECT_NEAR(-0.25f, TestSphereMesh(ball, mesh, 0.001f, false, -1, -1, buffers), 1e-5f);
    ASSERT_EQ(1, buffers.contacts.Count());
    const Contact c = buffers.contacts.Pop();
    EXPECT_EQ(kNorthEast, c.partA);
    EXPECT_EQ(kNorthEast, c.partB);
    // From the wall back towards the ball.
    MathTest::ExpectNear(Vector4{0, 0, -1, 0}, c.normal, 1e-6f);

    // With a part only that face; a part beyond the mesh tests nothing.
    EXPECT_NEAR(39.75f - 0.5f, TestSphereMesh(ball, mesh, 0.001f, false, -1, kSouthEast, buffers), 1e-4f);
    EXPECT_TRUE(buffers.contacts.IsEmpty());
    EXPECT_EQ(kNoDistance, TestSphereMesh(ball, mesh, 0.001f, false, -1, 40, buffers));
    // Above every face: nothing to test.
    ball.startCentre = ball.endCentre = {0, 5, 0, 1};
    EXPECT_EQ(kNoDistance, TestSphereMesh(ball, mesh, 0.001f, true, -1, -1, buffers));
}

TEST_F(PhysicsMeshTree, MeshesComeAndGoInAnyOrder)
{
    auto first = std::make_unique<MeshTree>(MeshTree::kMeshQuads, 8, 0);
    auto second = std::make_unique<MeshTree>(MeshTree::kMeshQuads, 8, 0);
    AddBoards(*first);
    AddBoards(*second);
    first->Build();
    second->Build();
    const BoxShape corner = QueryBoxAt({9.5f, 0.5f, 19.5f, 1}, {1, 1, 1, 0});
    std::int32_t a[101], b[101];
    first->BeginQuery(0);
    second->BeginQuery(0);
    // Queries of two meshes interleave without disturbing each other.
    EXPECT_EQ(2, first->QueryBox(corner, a, 100));
    first.reset();
    EXPECT_EQ(2, second->QueryBox(corner, b, 100));
    EXPECT_EQ(0, second->QueryBox(corner, b, 100));
    second.reset();

    // A mesh without memory holds nothing and answers nothing.
    allocator.FailAfter(0);
    MeshTree starved(MeshTree::kMeshQuads, 8, 0);
    EXPECT_EQ(0, starved.FaceMaximum());
    EXPECT_EQ(0, starved.AddQuad({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}));
    starved.Build();
    starved.BeginQuery(0);
    EXPECT_EQ(0, starved.QueryBox(corner, a, 100));
    EXPECT_EQ(0.0f, starved.GetBoundingRadius());
}
