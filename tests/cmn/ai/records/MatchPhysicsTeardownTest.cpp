// Tests the match shutdown's teardown of the match physics object.
#include "cmn/ai/goalie/MatchPhysics.h"
#include "cmn/ai/records/MatchPhysicsTeardown.h"
#include "cmn/physics/Simulation.h"
#include "cmn/physics/PhysicsFixture.h"

#include <gtest/gtest.h>

namespace {

class MatchPhysicsTeardownTest : public PhysicsTest::LibraryFixture {
protected:
    ~MatchPhysicsTeardownTest() override { Physics::Shutdown(); }
};

TEST_F(MatchPhysicsTeardownTest, RemovesTheIceFromTheWorldAndClearsTheGlobal)
{
    DestroyMatchPhysicsObject();  // before any match: nothing to do
    EXPECT_EQ(g_matchPhysics, nullptr);
    InitMatchPhysics();
    ASSERT_NE(g_matchPhysics, nullptr);
    ASSERT_NE(g_matchPhysics->GetIce(), nullptr);
    const int worldBlocks = allocator.LiveBlocks();

    DestroyMatchPhysicsObject();
    EXPECT_EQ(g_matchPhysics, nullptr);
    EXPECT_EQ(Physics::GetSimulation()->BodyCount(), 0);
    EXPECT_LT(allocator.LiveBlocks(), worldBlocks) << "the ice body and its handle stay in the physics memory";

    // Again, and with nothing made: nothing happens.
    const int emptyWorldBlocks = allocator.LiveBlocks();
    DestroyMatchPhysicsObject();
    EXPECT_EQ(g_matchPhysics, nullptr);
    EXPECT_EQ(allocator.LiveBlocks(), emptyWorldBlocks);

    // A new match makes a new object in the world that stayed.
    InitMatchPhysics();
    ASSERT_NE(g_matchPhysics, nullptr);
    EXPECT_EQ(Physics::GetSimulation()->BodyCount(), 1);
    DestroyMatchPhysicsObject();
    EXPECT_EQ(Physics::GetSimulation()->BodyCount(), 0);
}

}  // namespace
