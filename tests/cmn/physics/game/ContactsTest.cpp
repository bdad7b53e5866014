// Tests of the collision manager's contact pool and of contact lists: the
// pool's order, its end and its reset, lists sorted by time with equal times
// in arrival order, removal of contacts facing along a motion, the
// combination of pushes, the colliders' stamp, and the manager's release.
#include "CollisionFixture.h"

#include "cmn/physics/game/Contact.h"

using ZK::Math::Vector3;

namespace {

// Walks the list from its head along the next links and gathers each contact's time, so a test can
// compare the whole order with one vector.
std::vector<float> Times(const ContactList& list)
{
    std::vector<float> times;
    for (const Contact* c = list.Head(); c; c = c->next) times.push_back(c->time);
    return times;
}

}  // namespace

using Contacts = CollisionTest;

// The fixture initialised the manager with kMatchContacts, which is 50, so the pool's count is 50
// before any record is taken.
TEST_F(Contacts, ThePoolHandsOutItsRecordsInOrderAndStartsAgainAfterAReset)
{
    CollisionManager* manager = GetCollisionManager();
    ASSERT_EQ(manager->GetContactCount(), 50);
    Contact* first = manager->AllocContact();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->depth, kNoContactDepth);
    EXPECT_EQ(first->firstCollider, nullptr);
    EXPECT_EQ(first->secondMaterial, nullptr);
    Contact* second = manager->AllocContact();
    // Records come from one array in order: the second request gets the slot right after the
    // first.
    EXPECT_EQ(second, first + 1);

    manager->FreeContact(first);
    EXPECT_EQ(manager->GetContactsInUse(), 1);
    EXPECT_EQ(manager->AllocContact(), first) << "a returned record is used again first";

    // With the reused first record and the second already out, these 48 more requests bring the
    // count in use to exactly 50.
    for (int i = 2; i < 50; ++i) ASSERT_NE(manager->AllocContact(), nullptr) << i;
    EXPECT_EQ(manager->AllocContact(), nullptr) << "the pool is used up: the contact is dropped";
    EXPECT_EQ(manager->GetContactsInUse(), 50);

    // A reset puts every record back at once, without freeing them one by one.
    manager->ResetContacts();
    EXPECT_EQ(manager->GetContactsInUse(), 0);
    EXPECT_EQ(manager->AllocContact(), first) << "after a reset the first record comes first";
}

TEST_F(Contacts, ListsKeepTimeOrderAndEqualTimesInTheOrderTheyCame)
{
    CollisionManager* manager = GetCollisionManager();
    std::vector<Contact*> contacts;
    // Sorted, these land as contacts 5, 1, 3, 0, 2 and 4. The two 0.2s keep the order 1 then 3,
    // and the two 0.5s keep 0 then 2. That is why the head's next is contacts[1] and the tail's
    // previous is contacts[2].
    for (float time : {0.5f, 0.2f, 0.5f, 0.2f, 0.9f, 0.0f}) {
        Contact* contact = manager->AllocContact();
        contact->time = time;
        contacts.push_back(contact);
        list.Insert(contact);
    }
    EXPECT_EQ(Times(list), (std::vector<float>{0.0f, 0.2f, 0.2f, 0.5f, 0.5f, 0.9f}));
    EXPECT_EQ(list.Head()->next, contacts[1]);
    EXPECT_EQ(list.Head()->next->next, contacts[3]);
    EXPECT_EQ(list.Tail()->previous, contacts[2]);

    ContactList other;
    Contact* late = manager->AllocContact();
    late->time = 0.2f;
    other.Insert(late);
    // MoveAllFrom empties the other list into this one by time, so the late 0.2 goes behind both
    // 0.2s already there.
    list.MoveAllFrom(other);
    EXPECT_TRUE(other.IsEmpty());
    EXPECT_EQ(list.Count(), 7);
    EXPECT_EQ(contacts[3]->next, late) << "moved contacts come after equal times already there";

    // The 0.2 left by contacts[1] is still covered by the moved one, so the times read as before,
    // and the record goes back to the pool, leaving 6 in use.
    list.Remove(contacts[1]);
    EXPECT_EQ(Times(list), (std::vector<float>{0.0f, 0.2f, 0.2f, 0.5f, 0.5f, 0.9f}));
    EXPECT_EQ(manager->GetContactsInUse(), 6);
    list.Clear();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(manager->GetContactsInUse(), 0);
    // After Remove and then Clear, the next request gets contacts[1], the record Remove gave back,
    // and not the pool's first record, contacts[0].
    EXPECT_EQ(manager->AllocContact(), contacts[1]) << "the single return is at the front";
}

TEST_F(Contacts, ContactsWhoseNormalDoesNotFaceTheMotionAreRemoved)
{
    CollisionManager* manager = GetCollisionManager();
    for (const Vector3& normal : {Vector3{0, 0, -1}, Vector3{0, 0, 1}, Vector3{1, 0, 0}, Vector3{0.1f, 0, -1}}) {
        Contact* contact = manager->AllocContact();
        contact->plane.n = normal;
        list.Insert(contact);
    }
    // A contact stays only when its normal's dot with the motion is negative. (0,0,-1) gives -5
    // and (0.1,0,-1) gives -5, so both stay. (0,0,1) gives 5 and (1,0,0) gives 0, so both go.
    list.RemoveFacing({0, 0, 5});
    ASSERT_EQ(list.Count(), 2) << "along the motion and perpendicular to it go";
    ExpectVector(list.Head()->plane.n, 0, 0, -1);
    ExpectVector(list.Tail()->plane.n, 0.1f, 0, -1);
}

TEST_F(Contacts, PushesAlongOneWayKeepTheLargerAndOppositePushesCancel)
{
    struct Case {
        float push;
        float add;
        float expected;
    };
    // Per axis: the same sign keeps the larger size, opposite signs add, and a zero push takes the
    // new one (3 then -5 is -2).
    for (const Case& c : {Case{3, 5, 5}, Case{5, 3, 5}, Case{3, -5, -2}, Case{-3, -5, -5}, Case{-3, 5, 2},
                          Case{0, -4, -4}, Case{0, 4, 4}}) {
        Vector3 push{c.push, 0, 0};
        AccumulatePush(&push, {c.add, 0, 0}, 1.0f);
        EXPECT_FLOAT_EQ(push.x, c.expected) << c.push << " then " << c.add;
    }
    Vector3 push{};
    // The push is scaled first. The first add gives (2,4,-6). Then (1.5,4.5,1.5) is added: x keeps
    // 2, y takes the larger 4.5, and z adds to -4.5.
    AccumulatePush(&push, {1, 2, -3}, 2.0f);
    AccumulatePush(&push, {1, 3, 1}, 1.5f);
    ExpectVector(push, 2, 4.5f, -4.5f);

    for (float depth : {2.0f, 3.0f}) {
        Contact* contact = GetCollisionManager()->AllocContact();
        contact->plane.n = {0, 1, 0};
        contact->depth = depth;
        list.Insert(contact);
    }
    // Each contact pushes along its normal by its depth, (0,2,0) and (0,3,0). Both point the same
    // way, so the larger, 3, is kept.
    ExpectVector(list.CombinedPush(), 0, 3, 0);
    list.Clear();
}

TEST_F(Contacts, FinalizingStampsTheCollidersAndMeasuresFromThem)
{
    const ContactCollider puck{{10, 6, 20}, {0, 0, 8}};
    const ContactCollider player{{0, 0, 30}, {1, 0, -2}};
    struct Case {
        const ContactCollider* first;
        const ContactCollider* second;
        Vector3 velocity;
    };
    for (const Case& c : {Case{&puck, &player, {-1, 0, 10}}, Case{&puck, nullptr, {0, 0, 8}},
                          Case{nullptr, &player, {1, 0, -2}}}) {
            Contact* contact = GetCollisionManager()->AllocContact();
        contact->plane.n = {0, 0, -1};
        contact->plane.d = 25;
        contact->firstPoint = {10, 6, 27};
        contact->secondPoint = {0, 0, 25};
        list.Insert(contact);
        // The plane is z = 25 with normal -z, and the first point at z 27 lies 2 past it. With
        // both colliders the relative velocity is first minus second, (0,0,8) - (1,0,-2) =
        // (-1,0,10). With only one, it is that collider's velocity. Points become relative to
        // their collider: (10,6,27) - (10,6,20) = (0,0,7) and (0,0,25) - (0,0,30) = (0,0,-5).
        FinalizeContacts(list, c.first, c.second);
        EXPECT_EQ(contact->firstCollider, c.first);
        EXPECT_EQ(contact->secondCollider, c.second);
        EXPECT_FLOAT_EQ(contact->depth, 2) << "from the first point before it is made relative";
        ExpectVector(contact->relativeVelocity, c.velocity.x, c.velocity.y, c.velocity.z);
        // With the normal (0,0,-1), the normal speed is the dot of the normal with the relative
        // velocity, which is minus its z.
        EXPECT_FLOAT_EQ(contact->normalSpeed, -c.velocity.z);
        if (c.first) ExpectVector(contact->firstPoint, 0, 0, 7);
        if (c.second) ExpectVector(contact->secondPoint, 0, 0, -5);
        list.Clear();
    }
}

TEST_F(Contacts, ReleaseFreesTheManagerSoTheNextMatchStartsAfresh)
{
    CollisionManager* manager = GetCollisionManager();
    manager->AllocContact();
    // One record is still out when the manager is released, and the release still gives every
    // block back.
    manager->Release();
    EXPECT_EQ(memory.blocks.Live(), 0) << "the records are given back";
    // After a release, a fresh, uninitialised manager is handed out. TearDown's Finish then
    // releases this one.
    CollisionManager* fresh = GetCollisionManager();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetContactCount(), 0);
    EXPECT_EQ(fresh->GetAllocator(), nullptr);
    EXPECT_EQ(fresh->AllocContact(), nullptr);
    fresh->Init(&memory.allocator, 0);
    EXPECT_EQ(memory.blocks.Live(), 0) << "no records for a count of 0";
    EXPECT_EQ(fresh->AllocContact(), nullptr);
}
