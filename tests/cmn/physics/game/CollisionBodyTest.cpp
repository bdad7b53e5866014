// Tests of the puck's collider: its pose held above the ice, the sweep of a
// puck that did not move, contacts that do not face the motion, the
// response by the two materials, the push back to the touch, the step's
// limits at the ice and upwards, a puck off a pad, and a sphere swept
// against a body.
#include "CollisionFixture.h"

#include "cmn/physics/game/CollisionBody.h"
#include "cmn/physics/game/CollisionBox.h"

using ZK::Math::Vector3;

namespace {

class Puck : public CollisionTest {
protected:
    void TearDown() override
    {
        puck.reset();
        body.reset();
        CollisionTest::TearDown();
    }
    // A body of the one shape, standing where the shape was loaded (it has
    // no actor, so its pose never changes).
    DetailedBody& BodyOf(const GldShape& shape)
    {
        body = std::make_unique<DetailedBody>();
        body->SetInstance(0, GetCollisionManager()->LoadShape(Image(shape).bytes.data(), Image(shape).bytes.size(),
                                                               {ResolveShapeName, false}));
        EXPECT_NE(body->Instance(0), nullptr);
        return *body;
    }
    const GldImage& Image(const GldShape& shape)
    {
        if (images.empty()) images.push_back(WriteShapeFile(shape));
        return images.back();
    }
    // A contact of the puck's sweep with the normal and the other material.
    Contact* ContactWith(const Vector3& normal, const char* material, float time = 0.0f)
    {
        Contact* contact = GetCollisionManager()->AllocContact();
        contact->plane.n = normal;
        contact->firstMaterial = FindMaterial("Puck");
        contact->secondMaterial = FindMaterial(material);
        contact->time = time;
        return contact;
    }

    std::unique_ptr<CollisionBody> puck = std::make_unique<CollisionBody>();
    std::unique_ptr<DetailedBody> body;
};

GldShape LegPad()
{
    return GldBox("_lPadShin", "LegPad", {0, 20, 0}, {10, 20, 10}, GldSpheres("_lPadShin", "LegPad", {{0, 0, 0, 5}}));
}

}  // namespace

TEST_F(Puck, ThePoseIsHeldAtLeastTheRadiusAboveTheIce)
{
    puck->SetPose({1, 4, 2}, {3, -1, 2});
    ExpectVector(puck->GetPreviousPosition(), 1, 10, 2);
    ExpectVector(puck->position, 3, 10, 2);
    ExpectVector(puck->velocity, 2, 0, 0);
    ExpectVector(puck->GetSweep().Start(), 1, 10, 2);
    EXPECT_FLOAT_EQ(puck->GetSweep().Length(), 2);
    EXPECT_FLOAT_EQ(puck->GetSweep().Radius(), 10);
    EXPECT_STREQ(puck->GetSweep().Material()->name, "Puck");
}

TEST_F(Puck, APuckThatDidNotMoveStillCollidesWithWhatItOverlaps)
{
    DetailedBody& pad = BodyOf(GldSquare(GldTag::Hull, "_lPadFoot", "FootPad", -10, -10, 10, 10));
    ZK::Math::Matrix44 raised;
    const Vector3 up{0, 5, 0};
    ZK::Math::Matrix44::MakeTranslation(&up, &raised);
    pad.Instance(0)->Update(&raised, 1, false);
    puck->SetPose({0, 10, 0}, {0, 10, 0});
    EXPECT_FLOAT_EQ(puck->GetSweep().Length(), kLeastSweepLength);
    ExpectVector(puck->velocity, 0, 0, 0);
    ASSERT_TRUE(puck->Collide(&pad));
    EXPECT_EQ(puck->GetContacts().Head()->firstCollider, puck.get());
    EXPECT_FALSE(puck->Collide(nullptr));
}

TEST_F(Puck, TheResponseBouncesByTheRestitutionsAndSlowsFastSlidingByTheFrictions)
{
    Contact* contact = ContactWith({0, 1, 0}, "Ice");
    contact->SetRelativeVelocity({0, -10, 0}, {});
    EXPECT_FLOAT_EQ(contact->normalSpeed, -10);
    ExpectVector(contact->Respond(), 0, 4.5f, 0);
    contact->SetRelativeVelocity({8, -10, 0}, {});
    ExpectVector(contact->Respond(), 8, 4.5f, 0);
    contact->SetRelativeVelocity({8.5f, -10, 0}, {});
    ExpectVector(contact->Respond(), 8.5f * 0.7f, 4.5f, 0);
    contact->secondMaterial = nullptr;
    // A missing material is the blank one: no bounce and no friction.
    ExpectVector(contact->Respond(), 8.5f, 0, 0);
    GetCollisionManager()->FreeContact(contact);
}

TEST_F(Puck, AContactPerpendicularToTheMotionIsDroppedBeforeTheResponse)
{
    puck->SetPose({0, 50, 0}, {10, 50, 0});
    puck->GetContacts().Insert(ContactWith({0, 1, 0}, "Glass"));
    puck->GetContacts().Insert(ContactWith({1, 0, 0}, "Glass"));
    bool hitIce = true;
    puck->Step(&hitIce);
    EXPECT_FALSE(hitIce);
    ExpectVector(puck->velocity, 10, 0, 0);
    ExpectVector(puck->position, 10, 50, 0);
    EXPECT_TRUE(puck->GetContacts().IsEmpty());
    EXPECT_EQ(GetCollisionManager()->GetContactsInUse(), 0) << "both went back to the pool";
}

TEST_F(Puck, TheStepHoldsThePuckOnTheIceAndLimitsItsRise)
{
    puck->SetPose({0, 10, 0}, {0, 30, 5});
    bool hitIce = false;
    puck->Step(&hitIce);
    EXPECT_FALSE(hitIce);
    EXPECT_FLOAT_EQ(puck->velocity.y, 8) << "a rise of 20 is capped";
    EXPECT_FLOAT_EQ(puck->velocity.z, 5);

    // The puck code moved it below the ice.
    puck->SetPose({0, 20, 0}, {0, 10, 0});
    puck->position.y = 3;
    puck->Step(&hitIce);
    EXPECT_TRUE(hitIce);
    EXPECT_FLOAT_EQ(puck->position.y, 6);
    ExpectVector(puck->velocity, 0, 0, 0);
}

TEST_F(Puck, APuckOffAPadIsPushedBackToTheTouchAndBouncesByTheMaterials)
{
    DetailedBody& pad = BodyOf(LegPad());
    // Along -z into the pad's front face at z = 10, passing it by 15.
    puck->SetPose({2, 20, 55}, {2, 20, 5});
    ASSERT_TRUE(puck->Collide(&pad));
    const Contact* front = puck->GetContacts().Head();
    EXPECT_STREQ(front->secondMaterial->name, "LegPad");
    ExpectVector(front->plane.n, 0, 0, 1);
    const float time = front->time;
    EXPECT_FLOAT_EQ(time, 35.0f / 60.0f) << "in units of radius + length";
    bool hitIce = false;
    puck->Step(&hitIce);
    // Back by the part of the motion after the touch.
    ExpectVector(puck->position, 2, 20, 5 + 50 * (1 - time));
    // Puck (1.0, 1.0) on a leg pad (0.8, 0.1): the bounce keeps a tenth.
    ExpectVector(puck->velocity, 0, 0, 5);
    EXPECT_TRUE(puck->GetContacts().IsEmpty());
}

TEST_F(Puck, AnySphereSweepsAgainstABodyAndBoxesHaveAnExtentAlongADirection)
{
    DetailedBody& pad = BodyOf(LegPad());
    ContactList contacts;
    EXPECT_FALSE(SweepSphereAgainstBody(nullptr, {0, 20, 50}, {0, 20, 0}, 5, contacts, nullptr));
    ASSERT_TRUE(SweepSphereAgainstBody(&pad, {0, 20, 50}, {0, 20, 0}, 5, contacts, nullptr));
    EXPECT_FLOAT_EQ(contacts.Head()->time, 35.0f / 55.0f);
    contacts.Clear();

    const auto& box = static_cast<const CollisionBox&>(*pad.Instance(0));
    EXPECT_FLOAT_EQ(BoxExtentAlong(box, {1, 0, 0}), 10);
    EXPECT_FLOAT_EQ(BoxExtentAlong(box, {0, -1, 0}), 20);
    EXPECT_NEAR(BoxExtentAlong(box, {0.6f, 0.8f, 0}), 22, 1e-5f);
}

TEST_F(Puck, AListFromBeforeThePoolsResetGivesNothingBack)
{
    puck->GetContacts().Insert(ContactWith({0, 1, 0}, "Ice"));
    GetCollisionManager()->ResetContacts();
    Contact* fresh = GetCollisionManager()->AllocContact();
    puck->GetContacts().Clear();
    EXPECT_EQ(GetCollisionManager()->GetContactsInUse(), 1) << "the old list forgot its contact";
    EXPECT_NE(GetCollisionManager()->AllocContact(), fresh);
}
