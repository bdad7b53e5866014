// The particle system: Verlet steps with damping and a constant acceleration,
// distance constraints and anchors relaxed without square roots, the
// per-iteration callback, capacities, and a goal-net cloth that settles.
#include "PhysicsExpect.h"
#include "PhysicsFixture.h"

#include "cmn/physics/ParticleSystem.h"

#include <cmath>
#include <memory>

using namespace Physics;

namespace {

constexpr float kClothStep = 0.033333335f;

ParticleSystemDesc ParticleDesc(std::int32_t particles, std::int32_t constraints, std::int32_t anchors,
                                std::int32_t iterations, float k = 0.0f, float acceleration = 0.0f,
                                ParticleSystemDesc::Callback callback = nullptr, std::int32_t userValue = 0)
{
    return {particles, constraints, anchors, iterations, k, acceleration, callback, userValue};
}

int g_relaxCalls = 0;
std::int32_t g_relaxUser = 0;

void CountRelaxation(ParticleSystem&, std::int32_t userValue)
{
    ++g_relaxCalls;
    g_relaxUser = userValue;
}

class PhysicsParticles : public PhysicsTest::LibraryFixture {};

}  // namespace

TEST_F(PhysicsParticles, VerletStepsKeepDampAndAccelerate)
{
    auto system = std::make_unique<ParticleSystem>(ParticleDesc(3, 0, 0, 0, 0.0f, -9.8f));
    ASSERT_TRUE(system->IsReady());
    system->SetParticlePosition(0, {1, 2, 3});
    system->SetParticlePosition(1, {0, 0, 10});
    system->SetParticleVelocity(1, {2, 0, 0}, kClothStep);
    system->Step(kClothStep);
    // At rest it falls along the third axis only.
    MathTest::ExpectNear(Vector3{1, 2, 3 - 9.8f * kClothStep * kClothStep}, system->GetParticle(0)->current);
    // Moving, it keeps its velocity.
    MathTest::ExpectNear(Vector3{2 * kClothStep, 0, 10 - 9.8f * kClothStep * kClothStep},
                         system->GetParticle(1)->current, 1e-5f);
    Vector3 v;
    system->GetParticleVelocity(&v, 1, kClothStep);
    MathTest::ExpectNear(Vector3{2, 0, -9.8f * kClothStep}, v, 1e-3f);

    // Still with no acceleration: it stays where it is.
    auto still = std::make_unique<ParticleSystem>(ParticleDesc(1, 0, 0, 2));
    still->SetParticlePosition(0, {5, 6, 7});
    still->Step(kClothStep);
    MathTest::ExpectNear(Vector3{5, 6, 7}, still->GetParticle(0)->current, 0);

    // A negative factor damps: the step's displacement shrinks by 1 + k dt.
    auto damped = std::make_unique<ParticleSystem>(ParticleDesc(1, 0, 0, 0, -0.5f));
    damped->SetParticlePosition(0, {0, 0, 0});
    damped->SetParticleVelocity(0, {3, 0, 0}, kClothStep);
    damped->Step(kClothStep);
    EXPECT_NEAR(3 * kClothStep * (2 - 0.5f * kClothStep) - 3 * kClothStep, damped->GetParticle(0)->current.x, 1e-6f);
}

TEST_F(PhysicsParticles, ConstraintsRelaxTowardsTheirRestLength)
{
    auto system = std::make_unique<ParticleSystem>(ParticleDesc(4, 2, 2, 1, 0, 0, CountRelaxation, 77));
    system->SetParticlePosition(0, {0, 0, 0});
    system->SetParticlePosition(1, {2, 0, 0});
    system->SetParticlePosition(2, {0, 5, 0});
    system->SetParticlePosition(3, {0, 5, 1});
    ASSERT_TRUE(system->AddDistanceConstraint(0, 1, 1.0f));
    ASSERT_TRUE(system->AddDistanceConstraint(2, 3, 1.0f));
    EXPECT_FALSE(system->AddDistanceConstraint(1, 2, 1.0f));
    EXPECT_EQ(2, system->ConstraintCount());
    g_relaxCalls = 0;
    system->Relax();
    // f = 1 / 5 - 1 / 2 = -0.3: each end moves 0.6 inwards.
    MathTest::ExpectNear(Vector3{0.6f, 0, 0}, system->GetParticle(0)->current, 1e-6f);
    MathTest::ExpectNear(Vector3{1.4f, 0, 0}, system->GetParticle(1)->current, 1e-6f);
    // At the rest length nothing moves.
    MathTest::ExpectNear(Vector3{0, 5, 1}, system->GetParticle(3)->current, 0);
    EXPECT_EQ(1, g_relaxCalls);
    EXPECT_EQ(77, g_relaxUser);

    // An anchor of radius 0 pulls its particle halfway each iteration.
    EXPECT_EQ(1, system->AddAnchor(3, {0, 5, 3}, 0.0f));
    EXPECT_EQ(2, system->AddAnchor(2, {0, 5, 0}, 0.0f));
    EXPECT_EQ(2, system->AddAnchor(0, {0, 0, 0}, 0.0f));
    system->Relax();
    EXPECT_NEAR(2.0f, system->GetParticle(3)->current.z, 1e-6f);
}

TEST_F(PhysicsParticles, WithoutIterationsAStepOnlyIntegrates)
{
    auto system = std::make_unique<ParticleSystem>(ParticleDesc(2, 1, 0, 0, 0, 0, CountRelaxation, 1));
    system->SetParticlePosition(0, {0, 0, 0});
    system->SetParticlePosition(1, {3, 0, 0});
    system->AddDistanceConstraint(0, 1, 1.0f);
    g_relaxCalls = 0;
    system->Step(kClothStep);
    EXPECT_EQ(3.0f, system->GetParticle(1)->current.x);
    EXPECT_EQ(0, g_relaxCalls);
}

TEST_F(PhysicsParticles, AGoalNetClothSettles)
{
    // 7 rows of 15 particles a tenth apart in the x-z plane, the top row
    // held to the crossbar, hanging under -9.8 along z.
    constexpr int kRows = 7, kColumns = 15;
    constexpr float kSpacing = 0.1f;
    auto cloth = std::make_unique<ParticleSystem>(ParticleDesc(kRows * kColumns, 2 * kRows * kColumns, kColumns, 2,
                                                               -0.5f, -9.8f));
    ASSERT_TRUE(cloth->IsReady());
    const auto index = [](int r, int c) { return r * kColumns + c; };
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            cloth->SetParticlePosition(index(r, c), {c * kSpacing, 0, -r * kSpacing});
            if (c + 1 < kColumns) cloth->AddDistanceConstraint(index(r, c), index(r, c + 1), kSpacing);
            if (r + 1 < kRows) cloth->AddDistanceConstraint(index(r, c), index(r + 1, c), kSpacing);
        }
    }
    for (int c = 0; c < kColumns; ++c) cloth->AddAnchor(index(0, c), {c * kSpacing, 0, 0}, 0.0f);
    // A push at the bottom, as from the puck.
    cloth->SetParticleVelocity(index(6, 7), {0, 3, 0}, kClothStep);

    float lastMove = 0.0f;
    for (int step = 0; step < 30 * 30; ++step) {
        lastMove = 0.0f;
        for (int i = 0; i < kRows * kColumns; ++i) {
            const Particle& p = *cloth->GetParticle(i);
            const float move = Length3(Sub3(p.current, p.previous));
            ASSERT_TRUE(std::isfinite(move));
            if (move > lastMove) lastMove = move;
        }
        cloth->Step(kClothStep);
    }
    EXPECT_LT(lastMove, 1e-4f);
    // It hangs below its top row, which stays at the crossbar.
    EXPECT_LT(cloth->GetParticle(index(6, 7))->current.z, -0.5f);
    EXPECT_NEAR(0.0f, cloth->GetParticle(index(0, 7))->current.z, 0.05f);
}

TEST_F(PhysicsParticles, WithoutRoomTheSystemIsNotReady)
{
    allocator.FailAfter(1);
    auto system = std::make_unique<ParticleSystem>(ParticleDesc(4, 2, 2, 1));
    EXPECT_FALSE(system->IsReady());
}
