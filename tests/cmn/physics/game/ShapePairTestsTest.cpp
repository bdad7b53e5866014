// Tests of the exact pair tests: a sweep against a box (a hit, a start deep
// inside, parallel slabs), a sphere (overlapping at the start or only
// touching), a cone (the end spheres beyond and inside their caps, the side,
// a side of equal radii and one narrowing along its axis) and a mesh (inside
// a face, at the tolerance of an edge, at an edge, and placed at a scale),
// and the box, cone and box-cone tests.
#include "CollisionFixture.h"

#include "cmn/physics/game/CollisionBox.h"
#include "cmn/physics/game/CollisionCone.h"
#include "cmn/physics/game/CollisionMesh.h"
#include "cmn/physics/game/Contact.h"
#include "cmn/physics/game/ShapeMath.h"
#include "cmn/physics/game/ShapePairTests.h"
#include "cmn/physics/game/SphereGroup.h"
#include "cmn/physics/game/SurfaceMaterial.h"

#include <cmath>

using ZK::Math::Matrix44;
using ZK::Math::Vector3;

namespace {

class PairTests : public CollisionTest {
protected:
    // Casts without checking the kind. A failed load is recorded as a test failure rather than
    // stopping the test.
    template <class Shape>
    Shape& Loaded(const GldShape& shape)
    {
        auto* loaded = static_cast<Shape*>(Load(shape));
        EXPECT_NE(loaded, nullptr);
        return *loaded;
    }
    // Both steps are needed: Update places the shape with one matrix, and UpdateBounds refreshes
    // the world values the pair tests read.
    static void Place(CollisionShape& shape, const Matrix44& m)
    {
        shape.Update(&m, 1, false);
        shape.UpdateBounds();
    }
    // A cone from (0, 0, 0) along x of length 100.
    CollisionCone& Cone(float pointRadius, float farRadius)
    {
        return Loaded<CollisionCone>(GldCone("_lUpArm", "SoftPadding", {0, 0, 0}, {1, 0, 0}, 100, pointRadius, farRadius));
    }
    // Counts contacts taken from the manager's pool, so tests can see a rejected contact given
    // back.
    int InUse() const { return GetCollisionManager()->GetContactsInUse(); }
};

// A box of the given half extent centred at the origin, with a unit inner sphere that the box
// format carries.
GldShape Cube(float half)
{
    return GldBox("_chest", "HardPadding", {0, 0, 0}, {half, half, half}, GldSpheres("_chest", "HardPadding", {{0, 0, 0, 1}}));
}

// The side of the cone of radius 10 at the point and 20 at x = 100.
float SideRadius(float x) { return 10.0f + 0.1f * x; }

}  // namespace

// The sweep runs z = -100 to 100 with radius 10, a length of 200. It meets the face grown by the
// radius, at z = -30, after 70. Box times are in units of radius + length, so 70/210. firstPoint
// is the end plus the radius (110), and depth runs from the face at -20 to 110, giving 130.
TEST_F(PairTests, ASweepEntersABoxThroughTheFaceItMeets)
{
    CollisionBox& box = Loaded<CollisionBox>(Cube(20));
    SphereSweep& sweep = Sweep({0, 0, -100}, {0, 0, 100}, 10);
    Contact* contact = TestSweepBox(sweep, box, list);
    ASSERT_NE(contact, nullptr);
    EXPECT_FLOAT_EQ(contact->time, 70.0f / 210.0f) << "in units of radius + length";
    ExpectVector(contact->plane.n, 0, 0, -1);
    ExpectVector(contact->contactPoint, 0, 0, -20);
    ExpectVector(contact->firstPoint, 0, 0, 110);
    EXPECT_FLOAT_EQ(contact->depth, 130);
    EXPECT_EQ(contact->first, &sweep);
    EXPECT_EQ(contact->second, &box);
    // "Puck" is the material the fixture gives sweeps.
    EXPECT_STREQ(contact->firstMaterial->name, "Puck");
    EXPECT_STREQ(contact->secondMaterial->name, "HardPadding");

    // The reach in y is half extent 20 plus radius 10, which is 30. At y = 35 the sweep misses; at
    // y = 25 it is inside the y slab, so only the z faces can be met.
    EXPECT_EQ(TestSweepBox(Sweep({0, 35, -100}, {0, 35, 100}, 10), box, list), nullptr)
        << "parallel to the y slab and outside it";
    Contact* along = TestSweepBox(Sweep({0, 25, -100}, {0, 25, 100}, 10), box, list);
    ASSERT_NE(along, nullptr) << "parallel and inside the slab: the z axis decides";
    ExpectVector(along->plane.n, 0, 0, -1);
    // The sweep ends at z = -50, short of the grown face at -30.
    EXPECT_EQ(TestSweepBox(Sweep({0, 0, -100}, {0, 0, -50}, 10), box, list), nullptr) << "stops short";
    // Only the two hits are appended to the list; the misses add nothing.
    EXPECT_EQ(list.Count(), 2);
}

TEST_F(PairTests, ASweepStartingDeepInsideABoxLeavesAtTimeZeroWithTheNormalReversed)
{
    CollisionBox& box = Loaded<CollisionBox>(Cube(20));
    // Starting at the centre, deeper inside than the radius, the sweep gets time 0 and the +z exit
    // normal, with no depth.
    Contact* contact = TestSweepBox(Sweep({0, 0, 0}, {0, 0, 50}, 10), box, list);
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(contact->time, 0.0f);
    ExpectVector(contact->plane.n, 0, 0, 1);
    EXPECT_EQ(contact->depth, kNoContactDepth);
    // z = -25 lies 5 inside the grown face at -30, less than the radius 10, and this start yields
    // no contact.
    EXPECT_EQ(TestSweepBox(Sweep({0, 0, -25}, {0, 0, 50}, 10), box, list), nullptr)
        << "inside the grown box by less than the radius";
}

TEST_F(PairTests, ASphereExactlyAtReachIsMetMovingAndAnOverlapAtTheStartHasItsDepth)
{
    SphereGroup& group = Loaded<SphereGroup>(GldSpheres("_hips", "GPants", {{0, 0, 30, 20}}));
    const CollisionSphere& sphere = group.Sphere(0);
    // The centres are 30 apart, exactly 20 + 10, so the sweep touches at time 0. The contact point
    // is the sphere's surface at z = 10. Depth is 60 (end 50 plus radius 10) minus 10, which is
    // 50.
    Contact* touching = TestSweepSphere(Sweep({0, 0, 0}, {0, 0, 50}, 10), sphere, list);
    ASSERT_NE(touching, nullptr);
    EXPECT_EQ(touching->time, 0.0f);
    ExpectVector(touching->plane.n, 0, 0, -1);
    ExpectVector(touching->contactPoint, 0, 0, 10);
    EXPECT_FLOAT_EQ(touching->depth, 50) << "measured from the end, as a moving contact";

    // Starting 25 from the centre overlaps by 5, and that overlap is the depth. firstPoint is the
    // end 50 plus the radius 10.
    Contact* overlapping = TestSweepSphere(Sweep({0, 0, 5}, {0, 0, 50}, 10), sphere, list);
    ASSERT_NE(overlapping, nullptr);
    EXPECT_EQ(overlapping->time, 0.0f);
    EXPECT_FLOAT_EQ(overlapping->depth, 5);
    ExpectVector(overlapping->firstPoint, 0, 0, 60);

    // Unlike the box, sphere times are in units of length alone. The sweep reaches distance 30
    // when its centre is at z = 0, after 100 of 200, giving 0.5.
    Contact* moving = TestSweepSphere(Sweep({0, 0, -100}, {0, 0, 100}, 10), sphere, list);
    ASSERT_NE(moving, nullptr);
    EXPECT_FLOAT_EQ(moving->time, 0.5f);
    // An offset of 31 exceeds the reach of 30.
    EXPECT_EQ(TestSweepSphere(Sweep({31, 0, -100}, {31, 0, 100}, 10), sphere, list), nullptr);
    EXPECT_EQ(TestSweepSphere(Sweep({0, 0, 100}, {0, 0, 200}, 10), sphere, list), nullptr) << "moving away";
}

TEST_F(PairTests, AConesEndSphereCountsOnlyBeyondItsCapPlane)
{
    CollisionCone& cone = Cone(10, 20);
    // The near end sphere has radius 10, so with the sweep's 5 the reach is 15. Meeting it at x =
    // -15 after 35 of a length-100 sweep gives 0.35; the contact is on the sphere at x = -10.
    Contact* beyond = TestSweepCone(Sweep({-50, 0, 0}, {50, 0, 0}, 5), cone, list);
    ASSERT_NE(beyond, nullptr);
    EXPECT_EQ(beyond->second, &cone);
    ExpectVector(beyond->contactPoint, -10, 0, 0);
    ExpectVector(beyond->plane.n, -1, 0, 0);
    EXPECT_FLOAT_EQ(beyond->time, 35.0f / 100.0f);

    // Down onto the near sphere just inside its cap: that touch is given back
    // and the side is met instead.
    const int before = InUse();
    Contact* side = TestSweepCone(Sweep({2, 100, 0}, {2, -100, 0}, 5), cone, list);
    ASSERT_NE(side, nullptr);
    // The end-sphere touch at x = 2 lies inside the cap plane x = 0. It is allocated and then
    // returned, so the net rise is just the side contact.
    EXPECT_EQ(InUse(), before + 1) << "the rejected touch went back to the pool";
    EXPECT_NEAR(side->contactPoint.y, SideRadius(side->contactPoint.x), 1e-3f);
    // The radius grows by 0.1 per unit of x, so the outward side normal is (-0.1, 1) normalised by
    // sqrt(1.01).
    ExpectVector(side->plane.n, -0.1f / std::sqrt(1.01f), 1 / std::sqrt(1.01f), 0);

    // Starting 30 from the point is beyond the reach of 15, and the sweep moves away. Starting at
    // 12 it is inside the reach, so it hits at time 0.
    EXPECT_EQ(TestSweepCone(Sweep({-30, 0, 0}, {-80, 0, 0}, 5), cone, list), nullptr) << "beyond and moving away";
    Contact* near = TestSweepCone(Sweep({-12, 0, 0}, {-80, 0, 0}, 5), cone, list);
    ASSERT_NE(near, nullptr) << "moving away but still touching the end sphere";
    EXPECT_EQ(near->time, 0.0f);
    // At x = 150 the sweep is 50 past the far end, more than the far radius 20 plus 5.
    EXPECT_EQ(TestSweepCone(Sweep({150, 100, 0}, {150, -100, 0}, 5), cone, list), nullptr) << "past the far end";
}

TEST_F(PairTests, ASweepMeetsAConesSideOnTheSurfaceWithItsOutwardNormal)
{
    CollisionCone& cone = Cone(10, 20);
    SphereSweep& sweep = Sweep({50, 100, 0}, {50, -100, 0}, 5);
    Contact* contact = TestSweepCone(sweep, cone, list);
    ASSERT_NE(contact, nullptr);
    EXPECT_NEAR(contact->contactPoint.y, SideRadius(contact->contactPoint.x), 1e-3f);
    EXPECT_NEAR(contact->contactPoint.x, 50, 1.0f);
    ExpectVector(contact->plane.n, -0.1f / std::sqrt(1.01f), 1 / std::sqrt(1.01f), 0);
    // The side radius near x = 50 is 15, so the centre meets it near y = 20, roughly 80 into the
    // 200-long sweep. The slope moves the exact point, hence the bounds.
    EXPECT_GT(contact->time, 0.35f);
    EXPECT_LT(contact->time, 0.45f);
    // The sweep's centre at the contact time lies r off the surface.
    const Vector3 centre = AddScaled3(sweep.Start(), sweep.Direction(), contact->time * sweep.Length());
    EXPECT_NEAR(Sub3(centre, contact->contactPoint).Length(), 5, 1e-2f);

    // y = 12 is within the side radius 15 plus 5, so the contact comes at time 0.
    Contact* inside = TestSweepCone(Sweep({50, 12, 0}, {50, 100, 0}, 5), cone, list);
    ASSERT_NE(inside, nullptr) << "starting inside the grown cone";
    EXPECT_EQ(inside->time, 0.0f);
}

TEST_F(PairTests, ConesOfEqualRadiiAreCylindersAndNarrowingConesWorkToo)
{
    CollisionCone& cylinder = Cone(10, 10);
    Contact* contact = TestSweepCone(Sweep({50, 100, 0}, {50, -100, 0}, 5), cylinder, list);
    ASSERT_NE(contact, nullptr);
    // The reach is 10 + 5 = 15, met after 100 - 15 = 85 of 200; the contact lies on the surface at
    // y = 10.
    EXPECT_FLOAT_EQ(contact->time, 85.0f / 200.0f);
    ExpectVector(contact->plane.n, 0, 1, 0);
    ExpectVector(contact->contactPoint, 50, 10, 0);
    // z = 16 keeps the sweep at least 16 from the axis, beyond the reach of 15.
    EXPECT_EQ(TestSweepCone(Sweep({50, 100, 16}, {50, -100, 16}, 5), cylinder, list), nullptr);

    CollisionCone& narrowing = Cone(20, 10);
    Contact* side = TestSweepCone(Sweep({50, 100, 0}, {50, -100, 0}, 5), narrowing, list);
    ASSERT_NE(side, nullptr);
    EXPECT_NEAR(side->contactPoint.y, 20.0f - 0.1f * side->contactPoint.x, 1e-3f);
    // Here the radius shrinks along x, so the side normal tilts toward +x instead.
    ExpectVector(side->plane.n, 0.1f / std::sqrt(1.01f), 1 / std::sqrt(1.01f), 0);
}

TEST_F(PairTests, ASweepLandsInsideAMeshFaceOrOnItsEdge)
{
    CollisionMesh& mesh = Loaded<CollisionMesh>(GldSquare(GldTag::Mesh, "_cage", "Cage", -10, -10, 10, 10));
    Place(mesh, IdentityMatrix44());
    Contact* inside = TestSweepMesh(Sweep({0, 50, 0}, {0, -50, 0}, 5), mesh, list);
    ASSERT_NE(inside, nullptr);
    // The face is y = 0; the centre reaches y = 5 after 45 of 100.
    EXPECT_FLOAT_EQ(inside->time, 0.45f);
    ExpectVector(inside->plane.n, 0, 1, 0);
    ExpectVector(inside->contactPoint, 0, 0, 0);
    EXPECT_STREQ(inside->secondMaterial->name, "Cage");

    // The sweep is 3 beyond the edge at x = 10, so with radius 5 it touches at y = 4 (3-4-5). That
    // comes after 46, with normal (0.6, 0.8).
    Contact* edge = TestSweepMesh(Sweep({13, 50, 0}, {13, -50, 0}, 5), mesh, list);
    ASSERT_NE(edge, nullptr);
    ExpectVector(edge->contactPoint, 10, 0, 0);
    ExpectVector(edge->plane.n, 0.6f, 0.8f, 0);
    EXPECT_FLOAT_EQ(edge->time, 0.46f);
    // x = 16 is 6 from the edge, more than the radius 5.
    EXPECT_EQ(TestSweepMesh(Sweep({16, 50, 0}, {16, -50, 0}, 5), mesh, list), nullptr) << "passes beside the edge";
    EXPECT_EQ(TestSweepMesh(Sweep({0, 50, 0}, {0, 10, 0}, 5), mesh, list), nullptr) << "stops above";
}

TEST_F(PairTests, AMeshEdgeDistanceOfExactlyTheToleranceIsInside)
{
    CollisionMesh& mesh = Loaded<CollisionMesh>(GldSquare(GldTag::Mesh, "_cage", "Cage", -10, -10, 0, 10));
    Place(mesh, IdentityMatrix44());
    // At 1e-4 beyond the edge the landing point still counts as inside the face. At 3e-4 it does
    // not, and the contact moves onto the edge itself.
    Contact* atTolerance = TestSweepMesh(Sweep({1e-4f, 50, 0}, {1e-4f, -50, 0}, 5), mesh, list);
    ASSERT_NE(atTolerance, nullptr);
    EXPECT_FLOAT_EQ(atTolerance->contactPoint.x, 1e-4f) << "inside: the contact is where the sphere lands";
    Contact* beyond = TestSweepMesh(Sweep({3e-4f, 50, 0}, {3e-4f, -50, 0}, 5), mesh, list);
    ASSERT_NE(beyond, nullptr);
    EXPECT_FLOAT_EQ(beyond->contactPoint.x, 0) << "outside: on the edge";
}

TEST_F(PairTests, AMeshPlacedAtAScaleIsMetInTheWorld)
{
    CollisionMesh& source = Loaded<CollisionMesh>(GldSquare(GldTag::Hull, "_cage", "Cage", -10, -10, 10, 10));
    // Scaled by 2, the hull's face spans x 80 to 120 once moved by (100, 20, 0).
    auto* mesh = static_cast<CollisionMesh*>(Keep(source.CreateInstance({2, 2, 2})));
    ASSERT_NE(mesh, nullptr);
    const Vector3 t{100, 20, 0};
    Matrix44 m;
    Matrix44::MakeTranslation(&t, &m);
    Place(*mesh, m);
    // The sweep reaches y = 25 after 45 of 100. Depth runs from the face at y = 20 to the end -30
    // less radius 5, that is -35, giving 55.
    Contact* contact = TestSweepMesh(Sweep({115, 70, 0}, {115, -30, 0}, 5), *mesh, list);
    ASSERT_NE(contact, nullptr) << "inside the face of half width 20";
    ExpectVector(contact->contactPoint, 115, 20, 0);
    ExpectVector(contact->plane.n, 0, 1, 0);
    EXPECT_FLOAT_EQ(contact->time, 0.45f);
    EXPECT_FLOAT_EQ(contact->depth, 55);
    // x = 125 is 5 past the edge at 120, more than the radius 4.
    EXPECT_EQ(TestSweepMesh(Sweep({125, 70, 0}, {125, -30, 0}, 4), *mesh, list), nullptr);
}

TEST_F(PairTests, BoxesSpheresAndConesMeetAtTheirCentresAndAxes)
{
    CollisionBox& a = Loaded<CollisionBox>(Cube(10));
    CollisionBox& b = Loaded<CollisionBox>(Cube(10));
    Matrix44 turned;
    // Turned 0.7853982 rad about y and centred at x = 23, a corner of b reaches x = 23 -
    // 10·sqrt(2) ≈ 8.86, inside a. The contact point is reported at the midpoint of the centres,
    // 11.5. At x = 25 the corner stays at 10.86, outside.
    Matrix44::RotationY(0.7853982f, &turned);
    turned.m[3][0] = 23;
    Place(b, turned);
    Contact* boxes = TestBoxBox(a, b, list);
    ASSERT_NE(boxes, nullptr) << "a corner of the turned box reaches in";
    EXPECT_EQ(boxes->time, 0.0f);
    ExpectVector(boxes->contactPoint, 11.5f, 0, 0);
    ExpectVector(boxes->secondPoint, 23, 0, 0);
    EXPECT_EQ(boxes->depth, kNoContactDepth);
    turned.m[3][0] = 25;
    Place(b, turned);
    EXPECT_EQ(TestBoxBox(a, b, list), nullptr);

    SphereGroup& group = Loaded<SphereGroup>(GldSpheres("_hips", "GPants", {{14, 14, 0, 5}}));
    EXPECT_EQ(TestBoxSphere(a, group.Sphere(0), list), nullptr) << "the box's edge is 5.66 away";
    // Moved by (-1, -1), the sphere centre is at (13, 13), 4.24 from the corner (10, 10). That is
    // within the radius 5.
    Place(group, Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {-1, -1, 0, 1}}});
    ASSERT_NE(TestBoxSphere(a, group.Sphere(0), list), nullptr);

    CollisionCone& cone = Cone(2, 2);
    // The cone's axis runs along x at z = 11, and its radius of 2 plus the box's 10 reaches 11.
    Place(cone, Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {-50, 0, 11, 1}}});
    Contact* boxCone = TestBoxCone(a, cone, list);
    ASSERT_NE(boxCone, nullptr) << "the box as a sweep of radius 10 along x reaches the cone's side";
    EXPECT_EQ(boxCone->first, &a);

    CollisionCone& other = Cone(2, 4);
    // This places the other cone along +z from (50, 5, -50). At z = 11 it is 61 along, where its
    // radius is 2 + 0.02·61 = 3.22. The time holds the squared sum of the radii minus the squared
    // distance between the axes.
    Place(other, Matrix44{{{0, 0, 1, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0}, {50, 5, -50, 1}}});
    Contact* cones = TestConeCone(cone, other, list);
    ASSERT_NE(cones, nullptr);
    ExpectVector(cones->firstPoint, 50, 0, 11);
    ExpectVector(cones->secondPoint, 50, 5, 11);
    // Radii 2 and 3.22 there, 5 apart.
    EXPECT_NEAR(cones->time, 5.22f * 5.22f - 25, 1e-3f);
    // The cone-cone test leaves firstMaterial null.
    EXPECT_EQ(cones->firstMaterial, nullptr);
}

TEST_F(PairTests, WithThePoolUsedUpContactsAreDropped)
{
    CollisionBox& box = Loaded<CollisionBox>(Cube(20));
    CollisionMesh& mesh = Loaded<CollisionMesh>(GldSquare(GldTag::Mesh, "_cage", "Cage", -10, -10, 10, 10));
    CollisionCone& cone = Cone(10, 20);
    SphereSweep& sweep = Sweep({0, 100, 0}, {0, -100, 0}, 5);
    // Drains the contact pool so every later allocation fails.
    while (GetCollisionManager()->AllocContact()) {
    }
    EXPECT_EQ(TestSweepBox(sweep, box, list), nullptr);
    EXPECT_EQ(TestSweepMesh(sweep, mesh, list), nullptr);
    EXPECT_EQ(TestSweepCone(sweep, cone, list), nullptr);
    // The dispatch through the sweep fails the same way as the direct tests.
    EXPECT_EQ(sweep.TestContacts(box, list, nullptr, nullptr), nullptr);
    EXPECT_TRUE(list.IsEmpty());
    // All 50 contacts are held by the drain loop; none were added or given back.
    EXPECT_EQ(InUse(), 50);
}
