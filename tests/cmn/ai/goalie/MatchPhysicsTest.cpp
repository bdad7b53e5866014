// Tests the match's physics world: the library started with the ice plane,
// a puck landing on it, and the game event of the ice-puck contacts.
#include "cmn/ai/bodies/PuckTrajectory.h"
#include "cmn/ai/goalie/MatchPhysics.h"
#include "cmn/ai/records/MatchPhysicsTeardown.h"
#include "cmn/app/framework/System.h"
#include "cmn/league/GameEventManager.h"
#include "cmn/physics/BodyHandle.h"
#include "cmn/physics/ContactPair.h"
#include "cmn/physics/RigidBody.h"
#include "cmn/physics/Simulation.h"
#include "cmn/physics/StaticBody.h"
#include "cmn/physics/PhysicsFixture.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Collects the key of each dispatched event. The constructor clears it and TakeEvents drains it.
std::vector<int> g_matchPhysicsEvents;

void RecordMatchPhysicsEvent(const SmallBuffer* event) { g_matchPhysicsEvents.push_back(event->key); }

// The constructor clears the old events, then creates the event manager with system_ and registers
// the recorder. The destructor removes the match object while the physics library is still
// running, then shuts the library down, and destroys the event manager last.
class MatchPhysicsTest : public PhysicsTest::LibraryFixture {
protected:
    MatchPhysicsTest()
    {
        g_matchPhysicsEvents.clear();
        GameEventManager::Create(system_);
        GameEventManager::GetInstance()->AddListener(RecordMatchPhysicsEvent, 0);
    }
    ~MatchPhysicsTest() override
    {
        DestroyMatchPhysicsObject();
        Physics::Shutdown();
        GameEventManager::Destroy();
    }

    // The events posted since the last call.
    static std::vector<int> TakeEvents()
    {
        // Posted events reach the listener only on Dispatch. std::exchange returns what was
        // gathered and leaves the vector empty for the next call.
        GameEventManager::GetInstance()->Dispatch();
        return std::exchange(g_matchPhysicsEvents, {});
    }

    // Declared as a member, so it is built before the constructor body hands it to
    // GameEventManager::Create.
    SYSTEM::System system_{"Match", SYSTEM::SystemDescription{}};
};

TEST_F(MatchPhysicsTest, StartsTheLibraryWithTheIcePlaneUnderUpwardGravity)
{
    InitMatchPhysics();
    ASSERT_NE(g_matchPhysics, nullptr);
    ASSERT_NE(Physics::GetSimulation(), nullptr);
    EXPECT_EQ(Physics::GetAllocator(), &allocator);
    const Physics::Vector4& up = Physics::GetGravityDirection();
    // Gravity is read as the direction (0, 1, 0) with w 0. The four values are compared as vectors
    // so a failure prints all of them.
    EXPECT_EQ((std::vector<float>{up.x, up.y, up.z, up.w}), (std::vector<float>{0.0f, 1.0f, 0.0f, 0.0f}));

    ASSERT_NE(g_matchPhysics->GetIce(), nullptr);
    const Physics::StaticBody& ice = g_matchPhysics->GetIce()->GetBody();
    EXPECT_TRUE(ice.IsFixed());
    EXPECT_EQ(ice.Category(), kIceBodyCategory);
    EXPECT_FLOAT_EQ(ice.GetRestitution(), 0.99f);
    ASSERT_EQ(ice.ShapeCount(), 1);
    EXPECT_EQ(ice.GetShape(0), &g_matchPhysics->GetIcePlane());
    // After the first start the ice is the only body in the simulation.
    EXPECT_EQ(Physics::GetSimulation()->BodyCount(), 1);

    // A second start keeps the one object.
    MatchPhysics* first = g_matchPhysics;
    // A second InitMatchPhysics returns early. Both the pointer and the body count stay unchanged.
    InitMatchPhysics();
    EXPECT_EQ(g_matchPhysics, first);
    EXPECT_EQ(Physics::GetSimulation()->BodyCount(), 1);
}

TEST_F(MatchPhysicsTest, WithoutRoomTheMatchHasNoIce)
{
    // FailAfter(0) makes the first allocation fail, and the match object is then left null. The
    // allocator is set back with FailAfter(-1) before the fixture's teardown.
    allocator.FailAfter(0);
    InitMatchPhysics();
    EXPECT_EQ(g_matchPhysics, nullptr);
    allocator.FailAfter(-1);
}

TEST_F(MatchPhysicsTest, ThePuckFallsOntoTheIceAndIsHeardLanding)
{
    InitMatchPhysics();
    CPuckTrajectory puck(0);
    ASSERT_NE(puck.GetPhysicsBody(), nullptr);
    puck.GetPhysicsBody()->SetPosition({0.0f, 1.0f, 0.0f, 1.0f});
    std::vector<int> heard;
    // Sixty steps of 1/30 simulate two seconds. Events are drained after each step, and the height
    // check stops the test at the first step where the puck sinks below -0.01.
    for (int step = 0; step < 60; ++step) {
        Physics::Step(1.0f / 30.0f);
        for (int event : TakeEvents()) heard.push_back(event);
        ASSERT_GT(puck.GetPhysicsBody()->GetState()->position.y, -0.01f) << "through the ice at step " << step;
    }
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front(), kGameEventPuckHitsIce);
    // The puck comes to rest with its centre half its thickness above the ice plane.
    EXPECT_NEAR(puck.GetPhysicsBody()->GetState()->position.y, kPuckThickness * 0.5f, 0.01f);
}

// Only an ice-puck pair posts the event, in either order, and only at normal speed -3. Speeds of
// -2 and -1 post nothing. Pairs with the extra static body post nothing even at -3, whether or not
// the ice is in the pair.
TEST_F(MatchPhysicsTest, OnlyAFastIcePuckContactPostsTheEvent)
{
    InitMatchPhysics();
    ASSERT_NE(g_matchPhysics->GetIce(), nullptr);
    CPuckTrajectory trajectory(0);
    ASSERT_NE(trajectory.GetPhysicsBody(), nullptr);
    Physics::BodyHandle* puck = trajectory.GetPhysicsBody();
    const float restitution = 0.5f;
    Physics::StaticBodyHandle* other = Physics::CreateStaticBodyHandle(&restitution, 1, "boards");
    ASSERT_NE(other, nullptr);
    Physics::Body* ice = &g_matchPhysics->GetIce()->GetBody();
    struct Case {
        Physics::Body* a;
        Physics::Body* b;
        float normalSpeed;
        bool heard;
    } const cases[] = {
        {ice, &puck->GetBody(), -3.0f, true},   {&puck->GetBody(), ice, -3.0f, true},
        {ice, &puck->GetBody(), -2.0f, false},  {ice, &puck->GetBody(), -1.0f, false},
        {ice, &other->GetBody(), -3.0f, false}, {&puck->GetBody(), &other->GetBody(), -3.0f, false},
    };
    for (const Case& c : cases) {
        // Zero-initialised, so every field except the three set below is 0 when the callback reads
        // it.
        Physics::ContactPair pair{};
        pair.bodyA = c.a;
        pair.bodyB = c.b;
        pair.normalSpeed = c.normalSpeed;
        PhysicsContactCallback(pair);
        EXPECT_EQ(TakeEvents(), c.heard ? std::vector<int>{kGameEventPuckHitsIce} : std::vector<int>{})
            << "categories " << c.a->Category() << ", " << c.b->Category() << " at " << c.normalSpeed;
    }
    // The extra handle is released here, before the fixture's teardown shuts the library down.
    Physics::DestroyStaticBodyHandle(other);
}

}  // namespace
