// The library frame and body handles: start and stop, the capped step, the
// handles' setters and getters, the puck's bounce on the ice and the contact
// callback, the ageing pair cache, and allocation failures.
#include "PhysicsExpect.h"
#include "PhysicsFixture.h"

#include "cmn/core/math/Matrix.h"
#include "cmn/physics/RigidBody.h"
#include "cmn/physics/Simulation.h"

#include <vector>

using namespace Physics;
using PhysicsTest::ExpectNear;

namespace {

// The step length used by the bounce, rest, cache, allocation and group tests; the bounce test
// drops the puck so that, at this step, its face reaches the ice halfway through the first step.
constexpr float kLibraryAiStep = 0.033333335f;

// What the game's callback sees: the puck (category 3) striking the ice
// (category 0) faster than 2 m/s.
struct PuckStrike {
    // Kept in the order the ContactPair gives them; the bounce test expects the ice (0) as A and
    // the puck (3) as B.
    std::int32_t categoryA, categoryB;
    // Negative while the bodies approach; the bounce test expects it to equal minus the drop
    // speed, e.g. -5 for a 5 m/s drop.
    float normalSpeed;
};
// The callback receives only the pair, so strikes are collected here; the fixture clears it on
// construction and destruction so no test sees another's strikes.
std::vector<PuckStrike> g_puckStrikes;

// Accepts the ice and puck categories in either order, and only approach speeds below -2: a pair
// at -5 is recorded, one at -0.5 is not, which is why the soft bounce case expects no strike.
void RecordPuckStrike(const ContactPair& pair)
{
    const std::int32_t a = pair.bodyA->Category(), b = pair.bodyB->Category();
    if (((a == 0 && b == 3) || (a == 3 && b == 0)) && pair.normalSpeed < -2.0f)
        g_puckStrikes.push_back({a, b, pair.normalSpeed});
}

class PhysicsLibrary : public PhysicsTest::RunningLibrary {
protected:
    // Passing the recorder to the base means the contact pairs produced during Step reach
    // RecordPuckStrike.
    PhysicsLibrary() : RunningLibrary(RecordPuckStrike) { g_puckStrikes.clear(); }
    ~PhysicsLibrary() override
    {
        // Runs while puckShape is still alive, since members are destroyed after the destructor
        // body; puck may be null here, and DestroyBodyHandle(nullptr) is accepted, as the
        // allocation test shows.
        DestroyBodyHandle(puck);
        g_puckStrikes.clear();
    }

    // The game's puck with its cylinder, falling straight down onto the ice.
    void DropPuck(float height, float speed, float gravity)
    {
        // Category 3 is the one RecordPuckStrike treats as the puck; the position has w = 1 as a
        // point.
        puck = CreateBodyHandle(PuckDesc({0, height, 0, 1}, gravity), 3, "puck");
        // An ASSERT failing here only returns from DropPuck, so the calling test goes on and would
        // then use a null puck.
        ASSERT_NE(nullptr, puck);
        ASSERT_TRUE(puck->AddShape(&puckShape));
        // A direction with w = 0, straight down at the given speed.
        puck->SetVelocity({0, -speed, 0, 0});
    }

    // Null until DropPuck; tests that destroy it mid-test set it back to null so the destructor
    // does not destroy it a second time.
    BodyHandle* puck = nullptr;
    // Radius 0.0762 and half height 0.0254, so a flat puck resting on the ice has its centre
    // 0.0254 up.
    CylinderShape puckShape{0.0762f, 0.0254f};
};

}  // namespace

// A second Init reuses the existing simulation and world and only takes the new allocator and
// gravity direction, allocating nothing from the new allocator.
TEST_F(PhysicsLibrary, ASecondInitKeepsTheSimulationAndWorld)
{
    Simulation* simulation = GetSimulation();
    CollisionWorld* world = GetCollisionWorld();
    ASSERT_NE(nullptr, simulation);
    PhysicsTest::CountingAllocator other;
    Config config{};
    config.allocator = &other;
    config.gravityDirection = {0, 0, 1, 0};
    EXPECT_TRUE(Init(config));
    EXPECT_EQ(simulation, GetSimulation());
    EXPECT_EQ(world, GetCollisionWorld());
    EXPECT_EQ(&other, GetAllocator());
    ExpectNear(Vector4{0, 0, 1, 0}, GetGravityDirection(), 0);
    EXPECT_EQ(0, other.Allocations());
    // `other` is destroyed at the end of this scope, so the fixture's allocator is put back before
    // the rest of the test and teardown run.
    SetAllocator(&allocator);
}

TEST_F(PhysicsLibrary, AStepIsCappedAtAFifteenthOfASecond)
{
    struct Case {
        float dt, advanced;
    };
    for (const Case c : {Case{0.1f, 0.06666667f}, Case{0.0333f, 0.0333f}}) {
        SCOPED_TRACE(c.dt);
        // Each case gets a fresh puck, and the loop destroys and nulls it at its end.
        DropPuck(50, 0, 9.8f);
        const std::int32_t steps = GetSimulation()->GetStepCount();
        Step(c.dt);
        EXPECT_EQ(steps + 1, GetSimulation()->GetStepCount());
        EXPECT_EQ(c.dt, GetSimulation()->GetLastRawStep());
        EXPECT_NEAR(-9.8f * c.advanced, puck->GetVelocity()->y, 1e-5f);
        EXPECT_NEAR(50 - 4.9f * c.advanced * c.advanced, puck->GetState()->position.y, 1e-5f);
        DestroyBodyHandle(puck);
        puck = nullptr;
    }
    // Nothing at all moves in a step of 1e-5 s or less.
    DropPuck(50, 1, 9.8f);
    // Both position and velocity are compared exactly, so even a tiny step would fail the test.
    Step(0.00001f);
    EXPECT_EQ(50.0f, puck->GetState()->position.y);
    EXPECT_EQ(-1.0f, puck->GetVelocity()->y);
}

TEST_F(PhysicsLibrary, APuckBouncesOffTheIceAtTheProductOfTheRestitutions)
{
    struct Case {
        const char* name;
        float speed, expected;
        std::size_t strikes;
    };
    const Case cases[] = {
        {"hard: 0.35 x 0.99 of 5 m/s", 5.0f, 0.35f * 0.99f * 5.0f, 1},
        {"soft: at least 0.4 m/s", 0.5f, 0.4f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_puckStrikes.clear();
        // Flat, without gravity, reaching the ice during the first step.
        DropPuck(0.0254f + c.speed * kLibraryAiStep / 2, c.speed, 0.0f);
        Step(kLibraryAiStep);
        EXPECT_NEAR(c.expected, puck->GetVelocity()->y, 1e-4f);
        // Up to 1 mm of sinking below the resting height is allowed.
        EXPECT_GE(puck->GetState()->position.y, 0.0254f - 0.001f);
        ASSERT_EQ(c.strikes, g_puckStrikes.size());
        if (c.strikes) {
            EXPECT_EQ(0, g_puckStrikes[0].categoryA);
            EXPECT_EQ(3, g_puckStrikes[0].categoryB);
            EXPECT_NEAR(-c.speed, g_puckStrikes[0].normalSpeed, 1e-4f);
        }
        // Flying off, it meets nothing more.
        Step(kLibraryAiStep);
        EXPECT_EQ(c.strikes, g_puckStrikes.size());
        DestroyBodyHandle(puck);
        puck = nullptr;
    }
}

TEST_F(PhysicsLibrary, APuckDroppedUnderGravityComesToRestOnTheIce)
{
    DropPuck(1.0f, 0, 9.8f);
    // At most 300 steps, stopping as soon as the body sleeps.
    for (int i = 0; i < 30 * 10 && !puck->GetBody().IsAsleep(); ++i) Step(kLibraryAiStep);
    EXPECT_TRUE(puck->GetBody().IsAsleep());
    EXPECT_NEAR(0.0254f, puck->GetState()->position.y, 0.01f);
    ExpectNear(Vector4{0, 0, 0, 0}, *puck->GetVelocity(), 0);
    // Lying still it is not stepped; a new position wakes it without moving it.
    puck->SetPosition({1, 2, 3, 1});
    EXPECT_FLOAT_EQ(kWakeTime, puck->GetBody().GetWakeTimer());
    ExpectNear(Vector4{0, 0, 0, 0}, *puck->GetVelocity(), 0);
    ExpectNear(Vector4{1, 2, 3, 1}, puck->GetState()->position, 0);
}

TEST_F(PhysicsLibrary, HandlesSetAndReadTheCommittedState)
{
    DropPuck(5, 0, 9.8f);
    puck->SetVelocity({100, 0, 0, 0});
    // Speed 100 is cut to 67 along the same direction; the expected momentum 67 * 0.5 = 33.5 takes
    // 0.5 as the puck's mass.
    ExpectNear(Vector4{67, 0, 0, 0}, *puck->GetVelocity(), 0);
    EXPECT_FLOAT_EQ(67.0f, puck->GetState()->speed);
    ExpectNear(Vector4{67 * 0.5f, 0, 0, 0}, puck->GetState()->momentum);
    // 50 lies under the cap and is kept unchanged.
    puck->SetVelocity({30, 40, 0, 0});
    ExpectNear(Vector4{30, 40, 0, 0}, *puck->GetVelocity(), 0);
    EXPECT_FLOAT_EQ(50.0f, puck->GetState()->speed);

    const Quaternion turned = MathTest::AxisAngle({0, 0, 1}, 0.5f);
    puck->SetOrientation(turned);
    Quaternion q;
    puck->GetOrientation(&q);
    ExpectNear(turned, q);
    Matrix44 transform;
    puck->GetTransform(&transform);
    Matrix44 expected;
    const Vector3 position{0, 5, 0};
    ZK::Math::Matrix44::ComposeRotationTranslation(&turned, &position, &expected);
    // The transform is the new rotation with the unchanged drop position (0, 5, 0) as its
    // translation.
    MathTest::ExpectNear(expected, transform);

    // The angular momentum set for a spin gives that spin back.
    puck->SetAngularVelocity({1, 2, 3, 0});
    RigidBody& body = puck->GetBody();
    const std::int32_t c = body.CurrentIndex();
    // The angular velocity in Current() is read only after UpdateDerived recomputes it from the
    // momentum the setter stored.
    body.UpdateDerived(c);
    ExpectNear(Vector4{1, 2, 3, 0}, body.Current().angularVelocity, 1e-4f);

    // An impulse through the centre acts on the committed state.
    puck->SetVelocity({0, 0, 0, 0});
    // A unit impulse on a body of mass 0.5 gives 1 / 0.5 = 2 m/s upward.
    puck->ApplyImpulse(puck->GetState()->position, {0, 1, 0, 0});
    ExpectNear(Vector4{0, 2, 0, 0}, *puck->GetVelocity());
}

TEST_F(PhysicsLibrary, PairCacheEntriesAgeOutOverThreeSteps)
{
    CollisionWorld& world = *GetCollisionWorld();
    // Arbitrary keys with no bodies behind them; Get creates the entry on a miss.
    PairCacheEntry* entry = world.GetPairCache(10, 20);
    entry->axis = 5;
    Step(kLibraryAiStep);
    Step(kLibraryAiStep);
    EXPECT_EQ(5, world.GetPairCache(10, 20)->axis);
    Step(kLibraryAiStep);
    // The entry has aged out, so Get returns a new one whose axis is -1; ClearContacts below drops
    // it the same way.
    EXPECT_EQ(-1, world.GetPairCache(10, 20)->axis);
    world.GetPairCache(10, 20)->axis = 6;
    ClearContacts();
    EXPECT_EQ(-1, world.GetPairCache(10, 20)->axis);
}

// A puck dropped from 0.5 at 3 m/s hits and rests on the ice, and none of its 60 steps allocates.
TEST_F(PhysicsLibrary, StepsAllocateNothing)
{
    DropPuck(0.5f, 3, 9.8f);
    const int before = allocator.Allocations();
    for (int i = 0; i < 60; ++i) Step(kLibraryAiStep);
    EXPECT_EQ(before, allocator.Allocations());
}

TEST_F(PhysicsLibrary, FailedAllocationsGiveNoHandleAndLeakNothing)
{
    // Budget 0 fails the first allocation and budget 1 the second; each creation must return null.
    for (int budget = 0; budget < 2; ++budget) {
        SCOPED_TRACE(budget);
        allocator.FailAfter(budget);
        EXPECT_EQ(nullptr, CreateBodyHandle(PuckDesc({0, 1, 0, 1}), 3, "puck"));
        const float restitution = 0.5f;
        allocator.FailAfter(budget);
        EXPECT_EQ(nullptr, CreateStaticBodyHandle(&restitution, 0, "wall"));
    }
    allocator.FailAfter(-1);
    // Only the one body the running library already held remains, so the failed creations left
    // nothing behind.
    EXPECT_EQ(1, GetSimulation()->BodyCount());
    DestroyBodyHandle(nullptr);
    DestroyStaticBodyHandle(nullptr);
}

TEST_F(PhysicsLibrary, TheSimulationRefusesATenthGroupedBody)
{
    std::vector<BodyHandle*> handles;
    // Bodies are spread 10 units apart along x at height 5.
    for (int i = 0; i < Simulation::kMaxGrouped; ++i) {
        handles.push_back(CreateBodyHandle(PuckDesc({10.0f * i, 5, 0, 1}), 3, "puck"));
        ASSERT_NE(nullptr, handles.back());
    }
    EXPECT_EQ(nullptr, CreateBodyHandle(PuckDesc({0, 9, 0, 1}), 3, "puck"));
    // A step with the group full still runs.
    Step(kLibraryAiStep);
    for (BodyHandle* h : handles) DestroyBodyHandle(h);
}

TEST(PhysicsLibraryStartup, WithoutRoomTheLibraryDoesNotRun)
{
    PhysicsTest::CountingAllocator allocator;
    Allocator* saved = GetAllocator();
    // Every budget from 0 to 11 runs Init, Step and Shutdown whether or not Init succeeded; the
    // simulation exists exactly when Init reports success, and no block remains live after
    // Shutdown.
    for (int budget = 0; budget < 12; ++budget) {
        SCOPED_TRACE(budget);
        allocator.FailAfter(budget);
        Config config{};
        config.allocator = &allocator;
        const bool running = Init(config);
        EXPECT_EQ(running, GetSimulation() != nullptr);
        Step(0.1f);
        Shutdown();
        EXPECT_EQ(0, allocator.LiveBlocks());
    }
    SetAllocator(saved);
}
