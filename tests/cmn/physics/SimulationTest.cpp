// The simulation step: islands of nearby bodies, sleeping and solo bodies,
// the shortened step of a body that would end inside another, and the
// bounded separation of bodies that stay inside each other.
#include "PhysicsExpect.h"
#include "PhysicsFixture.h"

#include "cmn/physics/BoxSAT.h"
#include "cmn/physics/CollisionWorld.h"
#include "cmn/physics/RigidBody.h"
#include "cmn/physics/Simulation.h"
#include "cmn/physics/StaticBody.h"

#include <memory>

using namespace Physics;
using PhysicsTest::ExpectNear;

namespace {

constexpr float kSimulationAiStep = 0.033333335f;

class PhysicsSimulation : public PhysicsTest::RunningLibrary {
protected:
    ~PhysicsSimulation() override
    {
        for (BodyHandle* h : balls) DestroyBodyHandle(h);
    }

    // A ball of radius 0.25 and mass 1, without gravity unless asked.
    BodyHandle* AddBall(const Vector4& position, const Vector4& velocity, float gravity = 0.0f)
    {
        BodyDesc desc = PuckDesc(position, gravity);
        desc.mass = 1.0f;
        desc.restitution = 0.5f;
        BodyHandle* h = CreateBodyHandle(desc, 2, "ball");
        EXPECT_NE(nullptr, h);
        auto& shape = ballShapes[balls.size()];
        shape.radius = 0.25f;
        h->AddShape(&shape);
        h->SetVelocity(velocity);
        balls.push_back(h);
        return h;
    }

    std::vector<BodyHandle*> balls;
    SphereShape ballShapes[Simulation::kMaxGrouped];
};

// A rigid body whose plane never moves with it: it cannot be pushed out of a
// box filled in world coordinates.
struct StuckPair {
    StaticBody* floor;
    RigidBody* lid;
    OrientedBoxShape box;
    PlaneShape plane;
};

}  // namespace

TEST_F(PhysicsSimulation, BodiesApartFormIslandsOfTheirOwnAndAThirdMergesThem)
{
    BodyHandle* a = AddBall({0, 5, 0, 1}, {});
    BodyHandle* b = AddBall({9, 5, 0, 1}, {});
    Step(kSimulationAiStep);
    EXPECT_EQ(0, a->GetBody().GetIsland());
    EXPECT_EQ(1, b->GetBody().GetIsland());
    // Each sphere reaches 0.25 + dt x 67 = 2.48: the middle one touches both.
    AddBall({4.5f, 5, 0, 1}, {});
    Step(kSimulationAiStep);
    for (BodyHandle* h : balls) EXPECT_EQ(0, h->GetBody().GetIsland());
    EXPECT_EQ(1, b->GetBody().GetPreviousIsland());
}

TEST_F(PhysicsSimulation, AFullIslandLeavesItsLastBodyOutOfTheStep)
{
    // The ice and eight balls close together: one slot short.
    for (int i = 0; i < Simulation::kIslandSlots; ++i) AddBall({0.6f * i, 5, 0, 1}, {1, 0, 0, 0});
    Step(kSimulationAiStep);
    for (int i = 0; i + 1 < Simulation::kIslandSlots; ++i)
        EXPECT_NEAR(0.6f * i + kSimulationAiStep, balls[i]->GetState()->position.x, 1e-5f) << i;
    EXPECT_EQ(0.6f * 7, balls.back()->GetState()->position.x);

    // Fixed bodies keep one slot free in every island.
    std::vector<StaticBodyHandle*> walls;
    const float restitution = 0.5f;
    for (int i = 1; i < Simulation::kMaxFixed; ++i) walls.push_back(CreateStaticBodyHandle(&restitution, 0, "wall"));
    EXPECT_EQ(nullptr, CreateStaticBodyHandle(&restitution, 0, "wall"));
    for (StaticBodyHandle* w : walls) {
        EXPECT_NE(nullptr, w);
        DestroyStaticBodyHandle(w);
    }
}

TEST_F(PhysicsSimulation, ABallMeetingASleepingOneBouncesAndLeavesItAsleep)
{
    BodyHandle* sleeper = AddBall({0, 5, 0, 1}, {});
    // Heavy: the impulse it takes in its pending state is never committed.
    sleeper->GetBody().SetMass(100.0f);
    sleeper->GetBody().SetWakeTimer(0.0f);
    BodyHandle* mover = AddBall({-0.55f, 5, 0, 1}, {3, 0, 0, 0});
    Step(kSimulationAiStep);
    EXPECT_LT(mover->GetVelocity()->x, 0.0f);
    ExpectNear(Vector4{0, 5, 0, 1}, sleeper->GetState()->position, 0);
    EXPECT_TRUE(sleeper->GetBody().IsAsleep());
    // The step was cut at the moment of contact.
    EXPECT_GT(GetSimulation()->GetMaxBisections(), 0);
}

TEST_F(PhysicsSimulation, TwoMovingBallsExchangeMomentum)
{
    BodyHandle* left = AddBall({-0.3f, 5, 0, 1}, {2, 0, 0, 0});
    BodyHandle* right = AddBall({0.3f, 5, 0, 1}, {-2, 0, 0, 0});
    Step(kSimulationAiStep);
    // Equal masses, restitution 0.25: each leaves at 0.5 m/s, momentum kept.
    EXPECT_NEAR(-0.5f, left->GetVelocity()->x, 1e-4f);
    EXPECT_NEAR(0.5f, right->GetVelocity()->x, 1e-4f);
    EXPECT_LT(left->GetState()->position.x, right->GetState()->position.x - 0.5f + 1e-3f);
}

TEST_F(PhysicsSimulation, SoloBodiesMeetOnlyTheFixedOnes)
{
    auto* solo = new RigidBody(2);
    SphereShape soloShape(0.25f);
    solo->AddShape(&soloShape);
    solo->SetSolo(true);
    for (std::int32_t i = 0; i < 3; ++i) {
        StateBlock& s = solo->GetStateBlock(i);
        s.position = {0, 0.3f, 0, 1};
        s.momentum = {0, -3, 0, 0};
        solo->UpdateDerived(i);
    }
    solo->SetGravity(0.0f);
    ASSERT_TRUE(GetSimulation()->AddBody(solo));
    auto* second = new RigidBody(2);
    second->SetSolo(true);
    EXPECT_FALSE(GetSimulation()->AddBody(second));
    delete second;
    // A grouped ball in the same place is passed through.
    BodyHandle* ghost = AddBall({0, 0.3f, 0, 1}, {});
    Step(kSimulationAiStep);
    EXPECT_GT(solo->Current().velocity.y, 0.0f);
    ExpectNear(Vector4{0, 0.3f, 0, 1}, ghost->GetState()->position);
    GetSimulation()->RemoveBody(solo);
    delete solo;
}

TEST_F(PhysicsSimulation, ABodyStartingInsideTheIceIsPushedOut)
{
    BodyDesc desc = PuckDesc({0, 0.1f, 0, 1}, 0.0f);
    BodyHandle* crate = CreateBodyHandle(desc, 1, "crate");
    balls.push_back(crate);
    OrientedBoxShape box;
    box.halfExtents = {0.2f, 0.2f, 0.2f, 0};
    crate->AddShape(&box);
    Step(kSimulationAiStep);
    for (std::int32_t corner = 0; corner < 8; ++corner) EXPECT_GE(box.Corner(corner).y, -1e-4f) << corner;
    EXPECT_NEAR(0.2f + 0.002f, crate->GetState()->position.y, 1e-4f);
}

TEST_F(PhysicsSimulation, SeparationGivesUpOnBodiesThatCannotBeParted)
{
    const auto stuck = std::make_unique<StuckPair>();
    stuck->floor = new StaticBody(0);
    stuck->box.halfExtents = {1, 1, 1, 0};
    stuck->floor->AddShape(&stuck->box);
    stuck->lid = new RigidBody(1);
    stuck->lid->SetGravity(0.0f);
    stuck->plane.normal = {0, 1, 0, 0};
    stuck->plane.point = {0, 0.5f, 0, 1};
    stuck->lid->AddShape(&stuck->plane);
    ASSERT_TRUE(GetSimulation()->AddBody(stuck->floor));
    ASSERT_TRUE(GetSimulation()->AddBody(stuck->lid));
    Step(kSimulationAiStep);
    Step(kSimulationAiStep);
    // Pushed in every sweep, yet its plane stays put: the steps still end.
    EXPECT_LT(stuck->lid->Current().position.y, 0.0f);
    GetSimulation()->RemoveBody(stuck->lid);
    GetSimulation()->RemoveBody(stuck->floor);
    delete stuck->lid;
    delete stuck->floor;
}

TEST_F(PhysicsSimulation, ThePoolsOfTheWorldRunDryWithoutHarm)
{
    CollisionWorld& world = *GetCollisionWorld();
    BodyHandle* ball = AddBall({0, 0.2f, 0, 1}, {0, -1, 0, 0});
    Body& b = ball->GetBody();
    Body& iceBody = ice->GetBody();
    b.Integrate(kSimulationAiStep);
    // Every record of the pool taken by one pair tested again and again.
    for (std::int32_t i = 0; i < CollisionWorld::kPairRecords; ++i)
        EXPECT_EQ(kContactPenetrating, world.CollidePair(iceBody, b, nullptr));
    EXPECT_EQ(std::uint32_t{CollisionWorld::kPairRecords}, world.PairRecordCount());
    EXPECT_EQ(kContactNone, world.CollidePair(iceBody, b, nullptr));
    world.ResolveContacts();
    EXPECT_EQ(0u, world.PairRecordCount());

    // A full cache makes no more entries, and the box tests do without.
    std::uintptr_t key = 1;
    while (world.GetPairCache(key, 0)) ++key;
    EXPECT_EQ(std::uintptr_t{PairCache::kEntries + 1}, key);
    OrientedBoxShape near, far;
    near.halfExtents = far.halfExtents = {0.5f, 0.5f, 0.5f, 0};
    far.centreOffset = {0.9f, 0, 0, 0};
    EXPECT_TRUE(OrientedBoxFaceSAT(near, far));
    far.centreOffset = {1.1f, 0, 0, 0};
    EXPECT_FALSE(OrientedBoxFaceSAT(near, far));
    ClearContacts();
    EXPECT_FALSE(OrientedBoxFaceSAT(near, far));
    EXPECT_EQ(kPairSeparated, world.GetPairCache(&near, &far)->state);
}
