// Point-in-face and segment-against-face tests and face inflation.
#include "PhysicsExpect.h"

#include "cmn/physics/FaceGeometry.h"

using namespace Physics;

namespace {

// A 2 x 1 rectangle in the plane z = 3, facing +z.
const MeshQuad kPane{{0, 0, 1}, {{0, 0, 3}, {2, 0, 3}, {2, 1, 3}, {0, 1, 3}}};
const MeshTriangle kSlab{{0, 1, 0}, {{0, 0, 0}, {0, 0, 2}, {2, 0, 0}}};

}  // namespace

TEST(PhysicsFaceGeometry, PointsProjectOntoFaces)
{
    struct Case {
        const char* name;
        Vector3 point;
        bool inside;
    };
    const Case cases[] = {
        {"a corner itself", {2, 1, 3}, true},
        {"the middle, off the plane", {1, 0.5f, 9}, true},
        {"just outside one edge", {2.001f, 0.5f, 3}, false},
        {"below the lower edge", {1, -0.01f, 3}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.inside, PointInQuad(c.point, kPane));
    }
    EXPECT_TRUE(PointInTriangle({0, 0, 0}, kSlab));
    EXPECT_FALSE(PointInTriangle({0, 0, -0.1f}, kSlab));
}

TEST(PhysicsFaceGeometry, SegmentsCrossFacesWithinTheirLength)
{
    float t = -7.0f;
    EXPECT_TRUE(SegmentHitsQuad(kPane, {1, 0.5f, 0}, {0, 0, 4}, &t));
    EXPECT_FLOAT_EQ(0.75f, t);
    // Crossing the plane outside the quad.
    EXPECT_FALSE(SegmentHitsQuad(kPane, {5, 0.5f, 0}, {0, 0, 4}, &t));
    // Stopping short of the plane: t is still written.
    EXPECT_FALSE(SegmentHitsQuad(kPane, {1, 0.5f, 0}, {0, 0, 2}, &t));
    EXPECT_FLOAT_EQ(1.5f, t);
    // Parallel to the plane: t is left as it was.
    t = -7.0f;
    EXPECT_FALSE(SegmentHitsQuad(kPane, {1, 0.5f, 3}, {1, 0, 0}, &t));
    EXPECT_EQ(-7.0f, t);

    Vector3 point{};
    EXPECT_TRUE(SegmentEndsHitQuad(&point, {1, 0.5f, 5}, {1, 0.5f, 1}, kPane));
    MathTest::ExpectNear(Vector3{1, 0.5f, 3}, point);
    EXPECT_TRUE(SegmentHitsTriangle(&point, {0.5f, 1, 0.5f}, {0.5f, -1, 0.5f}, kSlab));
    MathTest::ExpectNear(Vector3{0.5f, 0, 0.5f}, point);
    EXPECT_FALSE(SegmentHitsTriangle(&point, {0.5f, 1, 0.5f}, {0.5f, 0.5f, 0.5f}, kSlab));
}

TEST(PhysicsFaceGeometry, InflatedFacesGrowRoundTheirCentroidAndLift)
{
    MeshQuad grown;
    InflateQuad(&grown, kPane, {0, 0, 1}, 0.5f);
    MathTest::ExpectNear(Vector3{0, 0, 1}, grown.normal);
    // The corner (0, 0) lies sqrt(1.25) from the centre (1, 0.5): moved out by 0.5.
    const float arm = std::sqrt(1.25f);
    const float grow = (arm + 0.5f) / arm;
    MathTest::ExpectNear(Vector3{1 - grow, 0.5f - 0.5f * grow, 3.5f}, grown.corners[0]);
    MathTest::ExpectNear(Vector3{1 + grow, 0.5f + 0.5f * grow, 3.5f}, grown.corners[2]);

    MeshTriangle lifted;
    const MeshTriangle point{{0, 1, 0}, {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}};
    InflateTriangle(&lifted, point, {0, 1, 0}, 0.25f);
    MathTest::ExpectNear(Vector3{1, 1.25f, 1}, lifted.corners[1]);
}
