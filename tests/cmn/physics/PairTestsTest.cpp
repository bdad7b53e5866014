// The collision shapes' placement and the pair tests of the shape table:
// contact counts, distances, normals from body B towards body A, parts, and
// the swept-sphere and plane helpers.
#include "PhysicsExpect.h"
#include "PhysicsFixture.h"

#include "cmn/physics/PairTests.h"
#include "cmn/physics/Shapes.h"
#include "cmn/physics/SphereTree.h"

#include <cmath>

using namespace Physics;
using PhysicsTest::ExpectNear;

namespace {

// A contact is added only when the distance is within this; e.g. a sphere 0.1 above the plane, or
// a puck 0.0046 above it, gives only the distance.
constexpr float kPairTolerance = 0.001f;
const Vector4 kUp{0, 1, 0, 0};
const Vector4 kDown{0, -1, 0, 0};

class PhysicsPairTests : public PhysicsTest::LibraryFixture {
protected:
    PhysicsPairTests()
    {
        // Init can fail, so the fixture records it rather than stopping.
        EXPECT_TRUE(buffers.Init());
        ice.normal = kUp;
        ice.point = {0, 0, 0, 1};
    }

    // On an empty buffer this records a failure and returns a default Contact instead of popping
    // from the empty buffer.
    Contact PopContact()
    {
        EXPECT_FALSE(buffers.contacts.IsEmpty());
        return buffers.contacts.IsEmpty() ? Contact{} : buffers.contacts.Pop();
    }

    PairTestBuffers buffers;
    PlaneShape ice;
};

SphereShape MovingSphere(const Vector4& start, const Vector4& end, float radius)
{
    SphereShape s(radius);
    s.startCentre = start;
    s.endCentre = end;
    return s;
}

// Places a shape as a body at the position with the rotation would.
void PlaceAt(Shape& shape, const Matrix3& rotation, const Vector4& position, std::int32_t part = -1)
{
    // The same rotation and position serve as both the start and end of the step, so the shape
    // stands still.
    shape.Place(rotation, rotation, position, position, part);
}

}  // namespace

TEST_F(PhysicsPairTests, SphereOnPlaneTouchesFromTheSideItCameFrom)
{
    const SphereShape falling = MovingSphere({0, 1, 0, 1}, {0, 0.05f, 0, 1}, 0.1f);
    // The end centre at 0.05 with radius 0.1 gives 0.05 - 0.1 = -0.05, and the contact lies 0.1
    // below that centre; the parts come back as passed, -1 and 7.
    EXPECT_FLOAT_EQ(-0.05f, TestSpherePlane(falling, ice, kPairTolerance, false, -1, 7, buffers));
    Contact c = PopContact();
    ExpectNear(Vector4{0, -0.05f, 0, 1}, c.location);
    ExpectNear(kUp, c.normal, 0);
    EXPECT_EQ(-1, c.partA);
    EXPECT_EQ(7, c.partB);

    // The plane is body A's: the normal points from the sphere to the plane.
    TestSpherePlane(falling, ice, kPairTolerance, true, -1, -1, buffers);
    ExpectNear(kDown, PopContact().normal, 0);

    // Coming from below, the sphere meets the plane's underside.
    const SphereShape rising = MovingSphere({0, -1, 0, 1}, {0, 0.05f, 0, 1}, 0.1f);
    // Coming from below, the distance is measured on the underside: -(0.05 + 0.1) = -0.15, with
    // the contact 0.1 above the end centre.
    EXPECT_FLOAT_EQ(-0.15f, TestSpherePlane(rising, ice, kPairTolerance, false, -1, -1, buffers));
    c = PopContact();
    ExpectNear(kDown, c.normal, 0);
    ExpectNear(Vector4{0, 0.15f, 0, 1}, c.location);

    // Clear of the plane by more than the tolerance: no contact.
    const SphereShape above = MovingSphere({0, 1, 0, 1}, {0, 0.2f, 0, 1}, 0.1f);
    // 0.2 - 0.1 = 0.1 is still returned although no contact is made.
    EXPECT_FLOAT_EQ(0.1f, TestSpherePlane(above, ice, kPairTolerance, false, -1, -1, buffers));
    EXPECT_TRUE(buffers.contacts.IsEmpty());
}

TEST_F(PhysicsPairTests, PuckOnIceTouchesFlatOnItsSideAndTilted)
{
    constexpr float kRadius = 0.0762f, kHalfHeight = 0.0254f;
    CylinderShape puck(kRadius, kHalfHeight);
    struct Case {
        const char* name;
        Matrix3 rotation;
        float height;
        float expectedDistance;
        Vector4 expectedLocation;
    };
    // cos and sin of 45 degrees.
    const float tilt = 0.70710677f;
    const Case cases[] = {
        {"flat: the centre stands for the face", Matrix3::Identity(), 0.025f, 0.025f - kHalfHeight, {0, 0.025f, 0, 1}},
        {"on its side: the rim line", PhysicsTest::RotationMatrix({1, 0, 0}, MathTest::kHalfPi), 0.07f,
         0.07f - kRadius, {0, 0.07f - kRadius, 0, 1}},
        {"tilted: the deepest rim point", PhysicsTest::RotationMatrix({1, 0, 0}, 0.78539819f), 0.07f,
         0.07f - (kHalfHeight + kRadius) * tilt, {0, 0.07f - (kHalfHeight + kRadius) * tilt, (kRadius - kHalfHeight) * tilt, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A shape is placed once per pass, so the previous case's placement must be cleared first.
        puck.ClearPendingPlacement();
        PlaceAt(puck, c.rotation, {0, c.height, 0, 1});
        EXPECT_NEAR(c.expectedDistance, TestPlaneCylinder(ice, puck, kPairTolerance, false, -1, -1, buffers), 1e-6f);
        ASSERT_EQ(1, buffers.contacts.Count());
        const Contact contact = PopContact();
        ExpectNear(c.expectedLocation, contact.location, 1e-6f);
        // The ice is body A: from the puck down to the ice.
        ExpectNear(kDown, contact.normal, 0);
    }

    // Resting higher than the tolerance: the distance but no contact.
    puck.ClearPendingPlacement();
    PlaceAt(puck, Matrix3::Identity(), {0, 0.03f, 0, 1});
    // 0.03 - 0.0254 = 0.0046 exceeds the tolerance; swapping the bodies changes nothing here.
    EXPECT_NEAR(0.03f - kHalfHeight, TestPlaneCylinder(ice, puck, kPairTolerance, true, -1, -1, buffers), 1e-7f);
    EXPECT_TRUE(buffers.contacts.IsEmpty());
}

TEST_F(PhysicsPairTests, BoxRestingOnAFaceTouchesAtItsFourLowerCorners)
{
    OrientedBoxShape box;
    box.halfExtents = {0.5f, 0.25f, 0.5f, 0};
    PlaceAt(box, Matrix3::Identity(), {2, 0.25f, -1, 1});
    // Half height 0.25 at height 0.25 puts the bottom face exactly on the ice.
    EXPECT_FLOAT_EQ(0.0f, TestPlaneBox(ice, box, kPairTolerance, false, 3, -1, buffers));
    ASSERT_EQ(4, buffers.contacts.Count());
    for (int i = 0; i < 4; ++i) {
        const Contact c = buffers.contacts[i];
        // Bit 1 set: the corners below the centre.
        EXPECT_TRUE(c.partB & 2) << c.partB;
        EXPECT_EQ(3, c.partA);
        EXPECT_FLOAT_EQ(0.0f, c.location.y);
        // Bit 0 picks the x side: set gives 2 - 0.5 = 1.5, clear gives 2.5.
        EXPECT_FLOAT_EQ(2 + (c.partB & 1 ? -0.5f : 0.5f), c.location.x);
        ExpectNear(kDown, c.normal, 0);
    }
    buffers.contacts.Clear();

    // With a part only that corner; with the box as body A the part is A's.
    EXPECT_FLOAT_EQ(0.5f, TestPlaneBox(ice, box, kPairTolerance, true, 0, -1, buffers));
    EXPECT_TRUE(buffers.contacts.IsEmpty());
    TestPlaneBox(ice, box, kPairTolerance, true, 7, -1, buffers);
    ASSERT_EQ(1, buffers.contacts.Count());
    const Contact corner = PopContact();
    EXPECT_EQ(7, corner.partA);
    ExpectNear(kUp, corner.normal, 0);
    ExpectNear(Vector4{1.5f, 0, -1.5f, 1}, corner.location);

    // Balanced on an edge: two corners touch.
    box.ClearPendingPlacement();
    // Turned 45 degrees about z, the lowest edge lies 0.25 * 0.7071 + 0.5 * 0.7071 = 0.530 below
    // the centre; placing it there puts both corners of that edge on the ice.
    const float lift = 0.25f * 0.70710677f + 0.5f * 0.70710677f;
    PlaceAt(box, PhysicsTest::RotationMatrix({0, 0, 1}, 0.78539819f), {0, lift, 0, 1});
    TestPlaneBox(ice, box, kPairTolerance, false, -1, -1, buffers);
    EXPECT_EQ(2, buffers.contacts.Count());
}

TEST_F(PhysicsPairTests, SphereTreeTouchesWithEachLeafBelowTheTolerance)
{
    // The water bottle: two spheres along its y axis under one root.
    SphereTree bottle(3);
    // Spheres are (x, y, z, radius), and AddSphere returns the leaf index.
    EXPECT_EQ(0, bottle.AddSphere({0, -0.4f, 0, 0.15f}, 11));
    EXPECT_EQ(1, bottle.AddSphere({0, 0.4f, 0, 0.15f}, 12));
    // Two leaves and one root fill the capacity of 3; Build returns the root's index, and after it
    // AddSphere refuses with -1.
    EXPECT_EQ(2, bottle.Build());
    EXPECT_EQ(-1, bottle.AddSphere({0, 0, 0, 1}, 0));
    // The 0.4 offset plus the 0.15 radius.
    EXPECT_FLOAT_EQ(0.55f, bottle.GetBoundingRadius());
    const SphereTree::Node& root = bottle.GetNode(2);
    EXPECT_EQ(0, root.leaf);
    EXPECT_EQ(0, root.children[0]);
    EXPECT_EQ(1, root.children[1]);
    EXPECT_EQ(-1, root.children[2]);

    // Standing: only the lower sphere touches.
    PlaceAt(bottle, Matrix3::Identity(), {0, 0.55f, 0, 1});
    // The lower sphere's centre sits at 0.55 - 0.4 = 0.15, exactly one radius up, while the upper
    // one is 0.8 clear.
    EXPECT_NEAR(0.0f, TestPlaneSphereTree(ice, bottle, kPairTolerance, false, -1, -1, buffers), 1e-6f);
    ASSERT_EQ(1, buffers.contacts.Count());
    Contact c = PopContact();
    EXPECT_EQ(0, c.partA);
    EXPECT_EQ(0, c.partB);
    ExpectNear(Vector4{0, 0, 0, 1}, c.location, 1e-6f);
    ExpectNear(kDown, c.normal, 0);

    // Lying down: both.
    bottle.ClearPendingPlacement();
    // Turned onto its side, both centres lie at 0.15, one radius up.
    PlaceAt(bottle, PhysicsTest::RotationMatrix({0, 0, 1}, MathTest::kHalfPi), {0, 0.15f, 0, 1});
    TestPlaneSphereTree(ice, bottle, kPairTolerance, false, -1, -1, buffers);
    EXPECT_EQ(2, buffers.contacts.Count());
    buffers.contacts.Clear();
    // A part names the one sphere to test; placing a part leaves the tree unplaced.
    bottle.ClearPendingPlacement();
    PlaceAt(bottle, Matrix3::Identity(), {0, 0.55f, 0, 1}, 1);
    EXPECT_FALSE(bottle.IsPendingPlaced());
    EXPECT_EQ(kNoDistance, TestPlaneSphereTree(ice, bottle, kPairTolerance, false, -1, 1, buffers));
    // Sphere 1 alone is placed: 0.55 + 0.4 = 0.95.
    EXPECT_FLOAT_EQ(0.95f, bottle.GetWorldSphere(1).y);
    EXPECT_TRUE(buffers.contacts.IsEmpty());

    SphereTree single(2);
    single.AddSphere({1, 2, 3, 0.5f}, 0);
    // With one sphere the root is index 1, holding the leaf's sphere and one child.
    ASSERT_EQ(1, single.Build());
    ExpectNear(Vector4{1, 2, 3, 0.5f}, single.GetLocalSphere(1));
    EXPECT_EQ(0, single.GetNode(1).children[0]);
    EXPECT_EQ(-1, single.GetNode(1).children[1]);

    SphereTree empty(2);
    // With no spheres Build returns -1 and the bounding radius stays 0.
    EXPECT_EQ(-1, empty.Build());
    EXPECT_EQ(0.0f, empty.GetBoundingRadius());
}

TEST_F(PhysicsPairTests, SpheresMeetAtTheirClosestApproach)
{
    const SphereShape a = MovingSphere({-2, 0, 0, 1}, {-0.5f, 0, 0, 1}, 0.5f);
    const SphereShape b = MovingSphere({0, 0, 0, 1}, {0, 0, 0, 1}, 0.5f);
    // At the end the centres are 0.5 apart against radii summing to 1, giving -0.5; the normal
    // points from B towards A, and partA comes back as -1 although 4 was passed.
    EXPECT_FLOAT_EQ(-0.5f, TestSphereSphere(a, b, kPairTolerance, false, 4, 4, buffers));
    const Contact c = PopContact();
    ExpectNear(Vector4{-1, 0, 0, 0}, c.normal, 0);
    ExpectNear(Vector4{0, 0, 0, 1}, c.location);
    EXPECT_EQ(-1, c.partA);

    // Passing by at a distance.
    const SphereShape passing = MovingSphere({-2, 2, 0, 1}, {2, 2, 0, 1}, 0.5f);
    // At closest approach the centres are 2 apart: 2 - 1 = 1, with no contact.
    EXPECT_FLOAT_EQ(1.0f, TestSphereSphere(passing, b, kPairTolerance, false, -1, -1, buffers));
    EXPECT_TRUE(buffers.contacts.IsEmpty());
}

TEST_F(PhysicsPairTests, OnlyTheTableKindPairsCollide)
{
    const std::int32_t tested[][2] = {{kShapeSphere, kShapeSphere}, {kShapeSphere, kShapePlane},
                                      {kShapeSphere, kShapeMesh},   {kShapePlane, kShapeCylinder},
                                      {kShapePlane, kShapeOrientedBox}, {kShapePlane, kShapeSphereTree}};
    int present = 0;
    for (std::int32_t i = 0; i < kShapeKindCount; ++i)
        for (std::int32_t j = i; j < kShapeKindCount; ++j)
            if (FindPairTest(i, j)) ++present;
    // Counting over i <= j finds exactly the six listed entries.
    EXPECT_EQ(6, present);
    for (const auto& pair : tested) EXPECT_NE(nullptr, FindPairTest(pair[0], pair[1]));
    EXPECT_EQ(nullptr, FindPairTest(kShapeSphere, kShapeCylinder));
    // The table holds one order only: (sphere, plane) is found but (plane, sphere) is not.
    EXPECT_EQ(nullptr, FindPairTest(kShapePlane, kShapeSphere));

    // Through the table: a sphere resting on the ice.
    SphereShape ball = MovingSphere({0, 0.1f, 0, 1}, {0, 0.1f, 0, 1}, 0.1f);
    EXPECT_FLOAT_EQ(0.0f, FindPairTest(kShapeSphere, kShapePlane)(ball, ice, kPairTolerance, false, -1, -1, buffers));
    EXPECT_EQ(1, buffers.contacts.Count());
}

TEST_F(PhysicsPairTests, FacesTestTheirWholePlane)
{
    const MeshQuad wall{{0, 0, -1}, {{-1, 0, 5}, {1, 0, 5}, {1, 1, 5}, {-1, 1, 5}}};
    // Far outside the quad's area, yet on its plane.
    const SphereShape ball = MovingSphere({40, 0, 4, 1}, {40, 0, 5.05f, 1}, 0.1f);
    // Only the quad's plane z = 5 matters, not its extent in x; the ball came from the normal's
    // side and ends 0.05 past the plane, so -0.05 - 0.1 = -0.15.
    EXPECT_NEAR(-0.15f, TestSphereQuad(ball, wall, kPairTolerance, false, 2, 2, buffers), 1e-6f);
    ExpectNear(Vector4{0, 0, -1, 0}, PopContact().normal, 0);
    const MeshTriangle floor{{0, 1, 0}, {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}};
    // The triangle's plane is y = 0; an end centre at 0.6 with radius 0.1 gives 0.5.
    EXPECT_NEAR(0.5f, TestSphereTriangle(MovingSphere({0, 1, 0, 1}, {0, 0.6f, 0, 1}, 0.1f), floor, kPairTolerance,
                                          false, -1, -1, buffers),
                1e-6f);
}

TEST_F(PhysicsPairTests, AFullContactBufferDropsFurtherContacts)
{
    const SphereShape ball = MovingSphere({0, 0.1f, 0, 1}, {0, 0.05f, 0, 1}, 0.1f);
    for (std::int32_t i = 0; i < PairTestBuffers::kCapacity; ++i)
        TestSpherePlane(ball, ice, kPairTolerance, false, -1, -1, buffers);
    EXPECT_TRUE(buffers.contacts.IsFull());
    // Once the buffer is full, further tests still return their distance but add nothing.
    EXPECT_FLOAT_EQ(-0.05f, TestSpherePlane(ball, ice, kPairTolerance, false, -1, -1, buffers));
    EXPECT_EQ(PairTestBuffers::kCapacity, buffers.contacts.Count());
}

TEST_F(PhysicsPairTests, ShapesArePlacedOncePerPass)
{
    SphereShape s(0.2f);
    PlaceAt(s, Matrix3::Identity(), {1, 2, 3, 1});
    // The second placement in the same pass is ignored.
    PlaceAt(s, Matrix3::Identity(), {9, 9, 9, 1});
    ExpectNear(Vector4{1, 2, 3, 1}, s.endCentre, 0);
    s.ClearPendingPlacement();
    s.Place(Matrix3::Identity(), Matrix3::Identity(), {4, 4, 4, 1}, {5, 5, 5, 1}, -1);
    ExpectNear(Vector4{4, 4, 4, 1}, s.startCentre, 0);
    ExpectNear(Vector4{5, 5, 5, 1}, s.endCentre, 0);
    // After a commit the other buffer is pending, and the sphere set both.
    s.SwapPlacementBuffers();
    EXPECT_TRUE(s.IsPendingPlaced());

    BoxShape aligned;
    aligned.halfExtents = {1, 2, 2, 0};
    PlaceAt(aligned, Matrix3::Identity(), {7, 0, 0, 1});
    ExpectNear(Vector4{7, 0, 0, 1}, aligned.centre, 0);
    // The box's bounding radius is the length of its half extents, sqrt(1 + 4 + 4) = 3; the
    // cylinder's is radius plus half height, 0.2 + 0.1.
    EXPECT_FLOAT_EQ(3.0f, aligned.GetBoundingRadius());
    EXPECT_FLOAT_EQ(1000000.0f, ice.GetBoundingRadius());
    EXPECT_FLOAT_EQ(0.3f, CylinderShape(0.2f, 0.1f).GetBoundingRadius());
}

TEST(PhysicsSweptSphere, TouchFractionsOfTwoMovingSpheres)
{
    struct Case {
        const char* name;
        SphereShape a, b;
        bool touches;
        float t0, t1;
    };
    // t0 and t1 are the fractions of the step at which the spheres start and stop touching. Head
    // on, the mover covers 4 units and touches at -1 and 1, fractions 2/4 and 4/4; parting, it
    // moves 3 units and overlaps from -1.5 to 2.5, so -0.5 and 2.5/3.
    const Case cases[] = {
        {"head on", MovingSphere({-3, 0, 0, 1}, {1, 0, 0, 1}, 0.5f), MovingSphere({0, 0, 0, 1}, {0, 0, 0, 1}, 0.5f),
         true, 0.5f, 1.0f},
        {"overlapping and parting", MovingSphere({0, 0, 0, 1}, {3, 0, 0, 1}, 1), MovingSphere({0.5f, 0, 0, 1}, {0.5f, 0, 0, 1}, 1),
         true, -0.5f, 2.5f / 3.0f},
        {"still and overlapping", MovingSphere({0, 0, 0, 1}, {0, 0, 0, 1}, 1), MovingSphere({1, 0, 0, 1}, {1, 0, 0, 1}, 1),
         true, 0.0f, 1.0f},
        {"still and apart", MovingSphere({0, 0, 0, 1}, {0, 0, 0, 1}, 1), MovingSphere({3, 0, 0, 1}, {3, 0, 0, 1}, 1),
         false, 0, 0},
        {"passing wide", MovingSphere({-3, 3, 0, 1}, {3, 3, 0, 1}, 1), MovingSphere({0, 0, 0, 1}, {0, 0, 0, 1}, 1),
         false, 0, 0},
        {"would touch after the step", MovingSphere({-9, 0, 0, 1}, {-5, 0, 0, 1}, 1), MovingSphere({0, 0, 0, 1}, {0, 0, 0, 1}, 1),
         false, 1.75f, 2.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float t0 = -99, t1 = -99;
        EXPECT_EQ(c.touches, SweptSphereTest(c.a, c.b, &t0, &t1));
        // The times are checked when a touch is reported or when the call wrote them anyway.
        if (c.touches || t0 != -99) {
            EXPECT_NEAR(c.t0, t0, 1e-6f);
            EXPECT_NEAR(c.t1, t1, 1e-6f);
        }
        // Null output pointers are accepted and give the same answer.
        EXPECT_EQ(c.touches, SweptSphereTest(c.a, c.b, nullptr, nullptr));
    }
}

TEST(PhysicsPlaneHelpers, DistancesAndPointsInFront)
{
    PlaneShape wall;
    wall.normal = {1, 0, 0, 0};
    wall.point = {2, 0, 0, 1};
    EXPECT_FLOAT_EQ(3.0f, PlaneDistance({5, 7, 7, 1}, wall));
    const Vector4 points[] = {{2, 0, 0, 1}, {3, -4, 0, 1}, {1.9f, 0, 0, 1}};
    // A point on the plane counts as in front, while 1.9 lies behind it.
    EXPECT_TRUE(AllPointsInFront(wall, points, 2));
    EXPECT_FALSE(AllPointsInFront(wall, points, 3));
}
