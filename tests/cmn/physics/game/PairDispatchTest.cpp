// Tests of the pair dispatch: a group second is tested both ways round and a
// skeleton second one way; a sphere meets a box's inner shape, not the box;
// the puck's sweep reaches every enabled part of a skeleton, in time order
// and stamped with its collider; a sphere group moves as its spheres'
// sweeps, with its own collider whichever side it is passed on.
#include "CollisionFixture.h"

#include "cmn/physics/game/CollisionBox.h"
#include "cmn/physics/game/Contact.h"
#include "cmn/physics/game/ShapeMath.h"
#include "cmn/physics/game/SphereGroup.h"
#include "cmn/physics/game/SphereSweep.h"
#include "cmn/physics/game/SurfaceMaterial.h"

using ZK::Math::Matrix44;
using ZK::Math::Vector3;

namespace {

class PairDispatch : public CollisionTest {
protected:
    static Matrix44 At(float x, float y, float z)
    {
        const Vector3 t{x, y, z};
        Matrix44 m;
        Matrix44::MakeTranslation(&t, &m);
        return m;
    }
};

GldShape Slab(const std::string& name, float y)
{
    // A HardPadding box of half extents (10,5,10) at height y, with a radius-1 sphere group
    // inside.
    return GldBox(name, "HardPadding", {0, y, 0}, {10, 5, 10}, GldSpheres(name, "HardPadding", {{0, 0, 0, 1}}));
}

}  // namespace

TEST_F(PairDispatch, AGroupSecondIsTestedBothWaysRoundAndASkeletonSecondOneWay)
{
    CollisionShape* group = Load(GldGroup("group", {Slab("_chest", 0)}));
    CollisionShape* skeleton = Load(GldSkeleton("body", {"Hips"}, {Slab("_chest", 0)}));
    ASSERT_NE(group, nullptr);
    ASSERT_NE(skeleton, nullptr);
    SphereSweep& sweep = Sweep({0, 100, 0}, {0, -100, 0}, 5);
    // A group as the second shape yields two contacts for its one slab, because it is tested both
    // ways round. A skeleton yields one, with the sweep first.
    ASSERT_NE(sweep.TestOverlap(*group, list), nullptr);
    EXPECT_EQ(list.Count(), 2);
    list.Clear();
    ASSERT_NE(sweep.TestOverlap(*skeleton, list), nullptr);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Head()->first, &sweep);

    group->Child(0)->SetEnabled(false);
    EXPECT_EQ(sweep.TestOverlap(*group, list), nullptr) << "a disabled shape takes part in no test";
    // At x 50 the sweep passes 50 from the slab's centre. That is beyond the slab's half width of
    // 10 plus the radius of 5, and the failed tests leave the list at 1.
    EXPECT_EQ(Sweep({50, 100, 0}, {50, -100, 0}, 5).TestOverlap(*skeleton, list), nullptr) << "apart";
    EXPECT_EQ(list.Count(), 1);
}

TEST_F(PairDispatch, ASphereMeetsABoxsInnerShapeNotTheBox)
{
    auto* box = static_cast<CollisionBox*>(
        Load(GldBox("_chest", "HardPadding", {0, 0, 0}, {10, 20, 10}, GldSquare(GldTag::Mesh, "_cage", "Cage", -10, -10, 10, 10))));
    auto* group = static_cast<SphereGroup*>(Load(GldSpheres("_lLoArm", "Glove", {{0, 0, 0, 5}})));
    ASSERT_NE(box, nullptr);
    ASSERT_NE(group, nullptr);
    // The sphere of radius 5 sweeps from y 15 to -15, a motion of 30.
    const Matrix44 above = At(0, 15, 0);
    const Matrix44 below = At(0, -15, 0);
    group->Update(&above, 1, false);
    group->Update(&below, 1, true);
    const ContactCollider glove{{0, -15, 0}, {0, -30, 0}};
    const ContactCollider body{{0, 0, 0}, {0, 0, 0}};
    Contact* contact = group->TestContacts(*box, list, &glove, &body);
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(contact->second, box->Inner());
    EXPECT_EQ(contact->first, &group->Sphere(0).Sweep()) << "the sphere moves as the sweep of its step";
    EXPECT_EQ(contact->firstCollider, &glove);
    EXPECT_EQ(contact->secondCollider, &body);
    ExpectVector(contact->plane.n, 0, 1, 0);
    // The sphere's bottom starts at y 10 and meets the inner square at y 0 after 10 of the 30, so
    // the time is 1/3. The normal faces up, against the motion.
    EXPECT_FLOAT_EQ(contact->time, 10.0f / 30.0f);
    // The relative velocity is the glove's velocity minus the body's: (0,-30,0) - (0,0,0).
    ExpectVector(contact->relativeVelocity, 0, -30, 0);
}

TEST_F(PairDispatch, ThePucksSweepReachesEveryEnabledPartOfASkeletonInTimeOrder)
{
    CollisionShape* body = Load(GldSkeleton(
        "body", {"Hips", "Hips", "Hips"},
        {Slab("_chest", 50), GldCone("_lUpArm", "SoftPadding", {-50, 0, 0}, {1, 0, 0}, 100, 5, 5),
         GldSquare(GldTag::Hull, "_lSkate", "Skate", -10, -10, 10, 10)}));
    ASSERT_NE(body, nullptr);
    // The skate square is moved from y 0 to y -50, so its contact comes last.
    const Matrix44 skate = At(0, -50, 0);
    body->Child(2)->Update(&skate, 1, false);
    SphereSweep& sweep = Sweep({0, 100, 0}, {0, -100, 0}, 5);
    const ContactCollider puck{{0, -100, 0}, {0, -200, 0}};

    ASSERT_NE(sweep.TestContacts(*body, list, &puck, nullptr), nullptr);
    ASSERT_EQ(list.Count(), 3);
    const Contact* box = list.Head();
    const Contact* cone = box->next;
    const Contact* mesh = cone->next;
    EXPECT_EQ(box->second, body->Child(0));
    EXPECT_EQ(cone->second, body->Child(1));
    EXPECT_EQ(mesh->second, body->Child(2));
    EXPECT_FLOAT_EQ(box->time, 40.0f / 205.0f);
    // The puck's bottom starts at y 95. It meets the cone's top at y 5 after 90 of 200, which is
    // 0.45, and the square at y -50 after 145 of 200, which is 0.725.
    EXPECT_FLOAT_EQ(cone->time, 0.45f);
    EXPECT_FLOAT_EQ(mesh->time, 0.725f);
    for (const Contact* c = list.Head(); c; c = c->next) {
        EXPECT_EQ(c->first, &sweep);
        EXPECT_EQ(c->firstCollider, &puck);
        EXPECT_EQ(c->secondCollider, nullptr);
        ExpectVector(c->relativeVelocity, 0, -200, 0);
        EXPECT_FLOAT_EQ(c->normalSpeed, -200);
    }
    ExpectVector(box->firstPoint, 0, -5, 0);  // relative to the puck
    EXPECT_STREQ(mesh->secondMaterial->name, "Skate");

    list.Clear();
    // Disabling the cone drops only its contact. The box and the mesh are still met.
    body->Child(1)->SetEnabled(false);
    sweep.TestContacts(*body, list, &puck, nullptr);
    EXPECT_EQ(list.Count(), 2);
}

TEST_F(PairDispatch, ASphereGroupMovesAsItsSpheresSweepsWithItsOwnColliderOnEitherSide)
{
    auto* group = static_cast<SphereGroup*>(Load(GldSpheres("_lLoArm", "Glove", {{-30, 0, 0, 4}, {30, 0, 0, 4}})));
    // As a stick shaft this cone is held from its far end: the point is at z 150, it points along
    // -z, and its length is 225.
    CollisionShape* cone = Load(GldCone("_stickShaft", "PStickShaft", {0, 0, 100}, {0, 0, 1}, 50, 3, 3));
    ASSERT_NE(group, nullptr);
    ASSERT_NE(cone, nullptr);
    const Matrix44 start = At(0, 20, 0);
    const Matrix44 end = At(0, -20, 0);
    // The shaft is moved so that it runs along z through x -30, y 0, crossing z 0 where sphere 0
    // passes.
    const Matrix44 shaft = At(-30, 0, -125);
    cone->Update(&shaft, 1, false);
    group->Update(&start, 1, false);
    group->Update(&end, 1, true);
    const ContactCollider arm{{0, -20, 0}, {0, -40, 0}};
    const ContactCollider stick{{-30, 0, 0}, {0, 0, 0}};

    ASSERT_NE(group->TestContacts(*cone, list, &arm, &stick), nullptr);
    ASSERT_EQ(list.Count(), 1) << "only the sphere on the shaft's side meets it";
    EXPECT_EQ(list.Head()->first, &group->Sphere(0).Sweep());
    EXPECT_EQ(list.Head()->firstCollider, &arm);
    ExpectVector(list.Head()->plane.n, 0, 1, 0);
    // Sphere 0 comes down from y 20. Its radius of 4 plus the shaft's radius of 3 touch at y 7,
    // which is 13 into the motion of 40.
    EXPECT_FLOAT_EQ(list.Head()->time, 13.0f / 40.0f);
    list.Clear();

    // With the cone passed first, the group is still put on the contact's first side, each
    // collider staying with its own shape.
    ASSERT_NE(cone->TestContacts(*group, list, &stick, &arm), nullptr);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Head()->firstCollider, &arm) << "the moving spheres come first with their collider";
    EXPECT_EQ(list.Head()->secondCollider, &stick);
}
