// The puck's body and its physics body: the body "puck" with its cylinder
// made and released with the trajectory, positions and velocities pushed in
// SI units, the orientation read and written both ways, the flat settling
// face up or upside down, the transform handed to the render object, the ice
// friction by height, and a trajectory without a running physics library.
#include "cmn/ai/bodies/PuckRender.h"
#include "cmn/ai/bodies/PuckTrajectory.h"
#include "cmn/physics/PhysicsFixture.h"
#include "cmn/physics/RigidBody.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using PuckTrajectoryTest = PhysicsTest::RunningLibrary;
using ZK::Math::Quaternion;

class RecordingRender final : public PuckRender {
public:
    void SetWorldTransform(const ZK::Math::Matrix44& transform) override
    {
        last = transform;
        ++calls;
    }
    void SetVisible(std::int32_t) override {}

    ZK::Math::Matrix44 last{};
    int calls = 0;
};

Quaternion BodyOrientation(const CPuckTrajectory& puck)
{
    Quaternion q{};
    puck.GetPhysicsBody()->GetOrientation(&q);
    return q;
}

void ExpectQuaternion(const Quaternion& q, float x, float y, float z, float w)
{
    EXPECT_FLOAT_EQ(q.x, x);
    EXPECT_FLOAT_EQ(q.y, y);
    EXPECT_FLOAT_EQ(q.z, z);
    EXPECT_FLOAT_EQ(q.w, w);
}

}  // namespace

TEST_F(PuckTrajectoryTest, ThePuckBodyIsMadeAndReleasedWithTheTrajectory)
{
    {
        CPuckTrajectory puck(46);
        ASSERT_NE(puck.GetPhysicsBody(), nullptr);
        const Physics::RigidBody& body = puck.GetPhysicsBody()->GetBody();
        EXPECT_EQ(body.Category(), kPuckBodyCategory);
        EXPECT_FLOAT_EQ(body.GetMass(), 0.5f);
        ASSERT_EQ(body.ShapeCount(), 1);
        const Physics::Shape* shape = body.GetShape(0);
        ASSERT_EQ(shape->Kind(), Physics::kShapeCylinder);
        const auto* cylinder = static_cast<const Physics::CylinderShape*>(shape);
        EXPECT_FLOAT_EQ(cylinder->radius, 0.0762f);
        EXPECT_FLOAT_EQ(cylinder->halfHeight, 0.0254f);
        EXPECT_EQ(cylinder->localAxis.y, 1.0f);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) EXPECT_EQ(puck.GetTransform().m[r][c], r == c ? 1.0f : 0.0f);
        EXPECT_EQ(puck.GetIndex(), 46);
    }
    // The fixture finds every block of the physics allocator given back.
}

TEST_F(PuckTrajectoryTest, ItsStateGoesToTheBodyInMetres)
{
    CPuckTrajectory puck(46);
    puck.SetPosition({100.0f, 6.0f, -200.0f});
    puck.SetHeading(CAngle(0.0f));
    puck.SetSpeed(10.0f);
    puck.PushStateToBody();
    const Physics::StateBlock& state = *puck.GetPhysicsBody()->GetState();
    // 0.006350013 metres per quarter-inch.
    EXPECT_FLOAT_EQ(state.position.x, 0.6350013f);
    EXPECT_NEAR(state.position.y, 0.0381f, 1e-6f);
    EXPECT_FLOAT_EQ(state.position.z, -1.2700026f);
    EXPECT_EQ(state.position.w, 1.0f);
    const Physics::Vector4& velocity = *puck.GetPhysicsBody()->GetVelocity();
    EXPECT_EQ(velocity.x, 0.0f);
    EXPECT_FLOAT_EQ(velocity.z, 1.905004f);
    EXPECT_EQ(velocity.w, 0.0f);
}

TEST_F(PuckTrajectoryTest, OrientationIsWrittenToAndReadFromTheBody)
{
    CPuckTrajectory puck(46);
    const float h = std::sqrt(0.5f);
    puck.WriteOrientation({h, 0.0f, 0.0f, h});
    ExpectQuaternion(puck.GetOrientation(), h, 0.0f, 0.0f, h);
    ExpectQuaternion(BodyOrientation(puck), h, 0.0f, 0.0f, h);

    puck.GetPhysicsBody()->SetOrientation({0.0f, 1.0f, 0.0f, 0.0f});
    puck.ReadOrientation();
    ExpectQuaternion(puck.GetOrientation(), 0.0f, 1.0f, 0.0f, 0.0f);
    // The base's slots do the same: the reset of the body reads it back.
    puck.GetPhysicsBody()->SetOrientation({0.0f, 0.0f, 1.0f, 0.0f});
    puck.Reset();
    ExpectQuaternion(puck.GetOrientation(), 0.0f, 0.0f, 1.0f, 0.0f);
}

TEST_F(PuckTrajectoryTest, SettlingLaysThePuckFlatTheWayItLies)
{
    CPuckTrajectory puck(46);
    // Tipped over by a little more than a right angle: upside down.
    const float angle = 1.7f;
    puck.GetPhysicsBody()->SetOrientation({std::sin(angle / 2), 0.0f, 0.0f, std::cos(angle / 2)});
    puck.SetSpin({3.0f, 1.0f, -2.0f, 0.0f});
    puck.SettleFlat();
    ExpectQuaternion(puck.GetOrientation(), 0.0f, 0.0f, 1.0f, 0.0f);
    ExpectQuaternion(BodyOrientation(puck), 0.0f, 0.0f, 1.0f, 0.0f);
    const Physics::Vector4& spin = puck.GetPhysicsBody()->GetState()->angularVelocity;
    EXPECT_EQ(spin.x, 0.0f);
    EXPECT_EQ(spin.y, 0.0f);
    EXPECT_EQ(spin.z, 0.0f);

    // Upside down it stays so; tipped less than a right angle it lands face up.
    puck.SettleFlat();
    ExpectQuaternion(puck.GetOrientation(), 0.0f, 0.0f, 1.0f, 0.0f);
    puck.GetPhysicsBody()->SetOrientation({std::sin(0.7f), 0.0f, 0.0f, std::cos(0.7f)});
    puck.SettleFlat();
    ExpectQuaternion(puck.GetOrientation(), 0.0f, 0.0f, 0.0f, 1.0f);
}

TEST_F(PuckTrajectoryTest, TheTransformGoesToTheRenderObject)
{
    CPuckTrajectory puck(46);
    RecordingRender render;
    puck.SetRenderObject(&render);
    puck.SetTransform({10.0f, 2.0f, -30.0f}, {0.0f, 0.0f, 1.0f, 0.0f});  // half a turn about z
    EXPECT_EQ(render.calls, 1);
    EXPECT_FLOAT_EQ(render.last.m[0][0], -1.0f);
    EXPECT_FLOAT_EQ(render.last.m[1][1], -1.0f);
    EXPECT_FLOAT_EQ(render.last.m[2][2], 1.0f);
    EXPECT_EQ(render.last.m[3][0], 10.0f);
    EXPECT_EQ(render.last.m[3][1], 2.0f);
    EXPECT_EQ(render.last.m[3][2], -30.0f);
    EXPECT_EQ(render.last.m[3][3], 1.0f);

    // The body's update hands on its own position and orientation.
    puck.SetPosition({1.0f, 0.0f, 4.0f});
    puck.Update();
    EXPECT_EQ(render.calls, 2);
    EXPECT_EQ(render.last.m[3][2], 4.0f);
}

TEST(PuckTrajectory, IceFrictionActsUpToSixteenQuarterInches)
{
    EXPECT_EQ(GetIceFriction(-1.0f), 0.015f);
    EXPECT_EQ(GetIceFriction(16.0f), 0.015f);
    EXPECT_EQ(GetIceFriction(16.5f), 0.0f);
}

TEST(PuckTrajectory, WithoutAPhysicsLibraryThereIsNoBody)
{
    Physics::Allocator* saved = Physics::GetAllocator();
    Physics::SetAllocator(nullptr);
    {
        CPuckTrajectory puck(46);
        EXPECT_EQ(puck.GetPhysicsBody(), nullptr);
        puck.PushStateToBody();
        puck.SetSpin({1.0f, 0.0f, 0.0f, 0.0f});
        puck.SetReferencePoint({0.0f, 0.0f, 1.0f, 0.0f});
        puck.SettleFlat();  // keeps its own orientation, upside down
        ExpectQuaternion(puck.GetOrientation(), 0.0f, 0.0f, 1.0f, 0.0f);
    }
    Physics::SetAllocator(saved);
}
