// Rigid and static bodies: Runge-Kutta sub-steps and their block roles,
// gravity, damping and external forces, impulses and the speed limit, the
// sleep rule, shape lists and the inertia helpers.
#include "PhysicsExpect.h"
#include "PhysicsFixture.h"

#include "cmn/physics/RigidBody.h"
#include "cmn/physics/Shape.h"
#include "cmn/physics/StaticBody.h"

using namespace Physics;
using PhysicsTest::ExpectNear;

namespace {

// One thirtieth of a second. The first test shows that Integrate splits it into two sub-steps.
constexpr float kRigidBodyAiStep = 0.033333335f;

class PhysicsRigidBody : public PhysicsTest::LibraryFixture {
protected:
    // With linear damping off, the free-fall and energy checks see gravity alone, at 9.8 by
    // default.
    PhysicsRigidBody() : body(3) { body.SetLinearDamping(0.0f); }

    // One step as the simulation takes it: integrate, then commit.
    void StepAndCommit(float dt)
    {
        // Integrate writes only the pending block, and CommitPending then makes it current, so
        // Current() reads the step's result.
        body.Integrate(dt);
        body.CommitPending();
    }

    // All three blocks get momentum = v·m and refreshed derived values, so whichever block is read
    // afterwards sees the same velocity.
    void SetVelocity(const Vector4& v)
    {
        for (int i = 0; i < 3; ++i) {
            body.GetStateBlock(i).momentum = Scale4(v, body.GetMass());
            body.UpdateDerived(i);
        }
    }

    RigidBody body;
};

int g_forceCalls = 0;

// The returned force cancels gravity for any mass, so the velocity stays at zero while the calls
// are counted.
const Vector4* CountAndHoldUp(Vector4* out, const Body& b, std::int32_t)
{
    ++g_forceCalls;
    *out = {0.0f, 9.8f * static_cast<const RigidBody&>(b).GetMass(), 0.0f, 0.0f};
    return out;
}

// A radius-1 sphere used only to fill the body's shape slots.
struct TestSphereSlot final : Shape {
    TestSphereSlot() : Shape(kShapeSphere) {}
    float GetBoundingRadius() const override { return 1.0f; }
};

// It returns -1 for category 0, which SelectShape turns into null, and index 1 otherwise.
std::int32_t SelectSecondShapeUnlessIce(std::int32_t otherCategory) { return otherCategory == 0 ? -1 : 1; }

}  // namespace

TEST_F(PhysicsRigidBody, OneAiStepIsTwoExactSubStepsIntoThePendingBlock)
{
    body.SetMass(0.5f);
    const StateBlock start = body.Current();
    // After two sub-steps the roles have rotated: pending becomes block 2 and saved becomes block
    // 1, while current stays 0. Velocity is -9.8/30 = -0.32666668 and position is -½·g·dt².
    body.Integrate(kRigidBodyAiStep);
    EXPECT_EQ(0, body.CurrentIndex());
    EXPECT_EQ(2, body.PendingIndex());
    EXPECT_EQ(1, body.SavedIndex());
    // Runge-Kutta is exact for a constant acceleration.
    EXPECT_NEAR(-0.32666668f, body.Pending().velocity.y, 1e-6f);
    EXPECT_NEAR(-0.5f * 9.8f * kRigidBodyAiStep * kRigidBodyAiStep, body.Pending().position.y, 1e-7f);
    // The w component stays 1, so the position remains a point.
    EXPECT_EQ(1.0f, body.Pending().position.w);
    // Integrate leaves the current block untouched until a commit.
    ExpectNear(start.position, body.Current().position, 0);
    ExpectNear(start.momentum, body.Current().momentum, 0);

    // One sub-step leaves every role where it was.
    RigidBody single(3);
    single.Integrate(0.01f);
    EXPECT_EQ(0, single.CurrentIndex());
    EXPECT_EQ(1, single.PendingIndex());
    EXPECT_EQ(2, single.SavedIndex());
}

TEST_F(PhysicsRigidBody, IntegratingNoTimeChangesNothing)
{
    body.GetStateBlock(1).position = {5, 5, 5, 1};
    // Zero and negative durations leave the pending block and all roles exactly as they were.
    body.Integrate(0.0f);
    body.Integrate(-1.0f);
    EXPECT_EQ(0, body.CurrentIndex());
    EXPECT_EQ(1, body.PendingIndex());
    EXPECT_EQ(2, body.SavedIndex());
    ExpectNear(Vector4{5, 5, 5, 1}, body.Pending().position, 0);
}

TEST_F(PhysicsRigidBody, TheExternalForceIsAskedInEveryDerivative)
{
    g_forceCalls = 0;
    body.SetExternalForce(CountAndHoldUp);
    body.Integrate(kRigidBodyAiStep);
    // Eight calls come from two sub-steps of four derivative evaluations each.
    EXPECT_EQ(8, g_forceCalls);
    ExpectNear(Vector4{0, 0, 0, 0}, body.Pending().velocity, 1e-6f);
}

TEST_F(PhysicsRigidBody, LinearDampingSlowsAndEnergyIsKeptWithoutIt)
{
    SetVelocity({3, 4, 0, 0});
    const float energy = body.GetEnergy(body.CurrentIndex());
    // Thirty steps of 1/30 s make one second, so vy ends at 4 − 9.8 while vx stays at 3.
    for (int i = 0; i < 30; ++i) StepAndCommit(kRigidBodyAiStep);
    EXPECT_NEAR(energy, body.GetEnergy(body.CurrentIndex()), 1e-4f * energy);
    EXPECT_NEAR(3.0f, body.Current().velocity.x, 1e-5f);
    EXPECT_NEAR(4.0f - 9.8f, body.Current().velocity.y, 1e-4f);

    RigidBody damped(3);
    damped.SetLinearDamping(0.5f);
    damped.SetGravity(0.0f);
    for (int i = 0; i < 3; ++i) {
        damped.GetStateBlock(i).momentum = {2, 0, 0, 0};
        damped.UpdateDerived(i);
    }
    // The exact decay is 2·exp(−c·t/m) with c = 0.5 and m = 1 here. The Runge-Kutta result matches
    // it within 1e-6.
    damped.Integrate(1.0f / 60.0f);
    // dv/dt = -c v / m: v = 2 exp(-0.5 / 60).
    EXPECT_NEAR(2.0f * std::exp(-0.5f / 60.0f), damped.Pending().velocity.x, 1e-6f);
}

TEST_F(PhysicsRigidBody, AngularMomentumTurnsTheBodyAboutItsAxis)
{
    body.SetGravity(0.0f);
    body.SetAngularDamping(0.0f);
    // L = 2 about y with I = 2 gives ω = 1 rad/s. Thirty steps (one second) then turn the body by
    // 1 rad.
    body.SetDiagonalInertia(2, 2, 2);
    for (int i = 0; i < 3; ++i) {
        body.GetStateBlock(i).angularMomentum = {0, 2, 0, 0};
        body.UpdateDerived(i);
    }
    ExpectNear(Vector4{0, 1, 0, 0}, body.Current().angularVelocity);
    for (int i = 0; i < 30; ++i) StepAndCommit(kRigidBodyAiStep);
    ExpectNear(PhysicsTest::RotationMatrix({0, 1, 0}, 1.0f), body.Current().rotation, 1e-5f);
}

TEST_F(PhysicsRigidBody, ImpulsesTurnAndStopAtTheSpeedLimit)
{
    body.SetMass(2.0f);
    body.SetDiagonalInertia(0.5f, 0.5f, 0.5f);
    const std::int32_t p = body.PendingIndex();
    // An impulse of (4,0,0) at r = (0,1,0) on mass 2 gives v = 2. L = r×J = (0,0,−4), and ω = L/I
    // = −8, so ω×r adds (8,0,0) to the point's velocity.
    body.ApplyImpulse({0, 1, 0, 1}, {4, 0, 0, 0}, p);
    ExpectNear(Vector4{2, 0, 0, 0}, body.Pending().velocity);
    // (0, 1, 0) x (4, 0, 0) = (0, 0, -4); w = L / I.
    ExpectNear(Vector4{0, 0, -4, 0}, body.Pending().angularMomentum);
    ExpectNear(Vector4{0, 0, -8, 0}, body.Pending().angularVelocity);
    // The point above the centre moves with v + w x r = (2, 0, 0) + (8, 0, 0).
    ExpectNear(Vector4{10, 0, 0, 0}, body.GetPointVelocity({0, 1, 0, 1}));
    // Across r the point turns: 1 / m + r^2 / I.
    EXPECT_NEAR(0.5f + 1.0f / 0.5f, body.GetEffectiveInverseMass({0, 1, 0, 1}, {1, 0, 0, 0}, p), 1e-6f);
    // Along y, r×n is zero, so only 1/m = 0.5 remains.
    EXPECT_NEAR(0.5f, body.GetEffectiveInverseMass({0, 1, 0, 1}, {0, 1, 0, 0}, p), 1e-6f);

    body.SetWakeTimer(0.0f);
    body.ApplyImpulse(body.Pending().position, {0, 0, 0, 0}, p);
    // Momentum (4,0,0) plus (−124,160,0) gives v = (−60,80,0), a speed of 100. Speed is clamped to
    // kMaxBodySpeed while keeping the direction (−0.6,0.8), and momentum is rescaled to match. An
    // impulse through the centre changes no spin.
    body.ApplyImpulse(body.Pending().position, {-4 - 120, 160, 0, 0}, p);
    EXPECT_FLOAT_EQ(kMaxBodySpeed, body.Pending().speed);
    ExpectNear(Vector4{-0.6f * 67, 0.8f * 67, 0, 0}, body.Pending().velocity, 1e-4f);
    ExpectNear(Scale4(body.Pending().velocity, 2.0f), body.Pending().momentum, 1e-4f);
    // Neither impulse touched the wake timer set to 0.
    EXPECT_EQ(0.0f, body.GetWakeTimer());
}

TEST_F(PhysicsRigidBody, ASlowBodySleepsAfterThreeSecondsWhereItStands)
{
    SetVelocity({0.42f, 0, 0, 0});
    body.Current().position = {1, 2, 3, 1};
    // Current and pending positions differ so the test can tell which one sleeping keeps. The
    // (1,2,3) result below shows it keeps current.
    body.Pending().position = {0.9f, 2, 3, 1};
    // At 0.42, five half-seconds (2.5 s) still leave 0.5 s on the timer, so kWakeTime is 3 s. The
    // speed limit for sleep lies between 0.42 and 0.43.
    for (int i = 0; i < 5; ++i) body.UpdateSleep(0.5f);
    EXPECT_FALSE(body.IsAsleep());
    EXPECT_FLOAT_EQ(0.5f, body.GetWakeTimer());

    // A single faster step sets the timer back.
    SetVelocity({0.43f, 0, 0, 0});
    body.UpdateSleep(0.5f);
    EXPECT_FLOAT_EQ(kWakeTime, body.GetWakeTimer());
    // So does a fast turn.
    SetVelocity({0, 0, 0, 0});
    for (int i = 0; i < 3; ++i) {
        body.GetStateBlock(i).angularMomentum = {0, 5.06f, 0, 0};
        body.UpdateDerived(i);
    }
    body.UpdateSleep(2.0f);
    EXPECT_FLOAT_EQ(kWakeTime, body.GetWakeTimer());

    for (int i = 0; i < 3; ++i) body.GetStateBlock(i).angularMomentum = {};
    SetVelocity({0.3f, 0, 0, 0});
    // Six half-seconds are three seconds, and the body sleeps. Every block is then snapped to the
    // current position with zero momentum and speed.
    for (int i = 0; i < 6; ++i) body.UpdateSleep(0.5f);
    ASSERT_TRUE(body.IsAsleep());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const StateBlock& b = body.GetStateBlock(i);
        ExpectNear(Vector4{1, 2, 3, 1}, b.position, 0);
        ExpectNear(Vector4{}, b.momentum, 0);
        ExpectNear(Vector4{}, b.velocity, 0);
        EXPECT_EQ(0.0f, b.speed);
    }
    // A sleeping body's timer stays at 0.
    body.UpdateSleep(0.5f);
    EXPECT_EQ(0.0f, body.GetWakeTimer());

    // Moving it wakes it.
    body.Translate({0, 1, 0, 0});
    EXPECT_FLOAT_EQ(kWakeTime, body.GetWakeTimer());
    EXPECT_FLOAT_EQ(3.0f, body.Current().position.y);
    EXPECT_FLOAT_EQ(3.0f, body.Pending().position.y);
}

TEST_F(PhysicsRigidBody, ShapeListHoldsFiveAndTheSelectorChooses)
{
    TestSphereSlot shapes[6];
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(body.AddShape(&shapes[i]));
    // The list holds five shapes; a sixth is refused.
    EXPECT_FALSE(body.AddShape(&shapes[5]));
    EXPECT_EQ(5, body.ShapeCount());
    // Without a selector, SelectShape returns the first shape.
    EXPECT_EQ(&shapes[0], body.SelectShape(0));
    body.SetShapeSelector(SelectSecondShapeUnlessIce);
    EXPECT_EQ(nullptr, body.SelectShape(0));
    EXPECT_EQ(&shapes[1], body.SelectShape(3));

    RigidBody bare(1);
    // A body with no shapes selects null even without a selector.
    EXPECT_EQ(nullptr, bare.SelectShape(0));

    // Committing swaps the placement buffers with the blocks.
    shapes[0].MarkPendingPlaced();
    body.CommitPending();
    EXPECT_FALSE(shapes[0].IsPendingPlaced());
    EXPECT_EQ(1, body.CurrentIndex());
    EXPECT_EQ(0, body.PendingIndex());
}

// The static body's blocks share one address, so there is a single state. Impulse, Translate and
// Integrate leave it at the origin, and UpdateSleep forces the timer to 0.
TEST(PhysicsStaticBody, NeverMovesAndAbsorbsNothing)
{
    StaticBody ice(0);
    EXPECT_TRUE(ice.IsFixed());
    EXPECT_TRUE(ice.IsAsleep());
    EXPECT_EQ(&ice.GetStateBlock(0), &ice.GetStateBlock(2));
    ice.ApplyImpulse({0, 0, 0, 1}, {5, 5, 5, 0}, 1);
    ice.Translate({1, 1, 1, 0});
    ice.Integrate(1.0f);
    ExpectNear(Vector4{0, 0, 0, 1}, ice.Current().position, 0);
    EXPECT_EQ(0.0f, ice.GetInverseMass());
    EXPECT_EQ(0.0f, ice.GetEffectiveInverseMass({1, 0, 0, 1}, {0, 1, 0, 0}, 0));
    ExpectNear(Matrix3{}, ice.GetInverseInertia(0), 0);
    ExpectNear(Vector4{}, ice.GetPointVelocity({3, 0, 0, 1}), 0);
    ice.SetWakeTimer(2.0f);
    ice.UpdateSleep(0.1f);
    EXPECT_EQ(0.0f, ice.GetWakeTimer());
}

TEST(PhysicsInertia, DiagonalsPerUnitMass)
{
    struct Case {
        const char* name;
        Vector4 actual, expected;
    };
    // Shell ⅔r² = 6 for r = 3. Sphere ⅖r² = 1.6 for r = 2. Box (b²+c²)/12 = 13/12 for (1,2,3), and
    // so on cyclically.
    const Case cases[] = {
        {"cylinder about y", CylinderInertia(0.0508f, 0.0762f),
         {0.0508f * 0.0508f / 12 + 0.0762f * 0.0762f / 4, 0.0762f * 0.0762f / 2, 0.0508f * 0.0508f / 12 + 0.0762f * 0.0762f / 4, 0}},
        {"shell", ShellInertia(3), {6, 6, 6, 0}},
        {"sphere", SphereInertia(2), {1.6f, 1.6f, 1.6f, 0}},
        {"box", BoxInertia(1, 2, 3), {13.0f / 12, 10.0f / 12, 5.0f / 12, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNear(c.expected, c.actual, 1e-6f);
    }

    RigidBody body(3);
    body.SetInertia(Matrix3::FromNine(2, 0, 0, 0, 4, 1, 0, 1, 4));
    Matrix3 inverse;
    Inverse(body.GetBodyInertia(), &inverse);
    // At the starting orientation, UpdateDerived's world inverse inertia equals the plain inverse
    // of the body inertia.
    body.UpdateDerived(0);
    ExpectNear(inverse, body.GetInverseInertia(0), 1e-6f);
}
