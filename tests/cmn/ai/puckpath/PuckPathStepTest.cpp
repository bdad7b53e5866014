// One step of the predicted puck against a surface (the hit fraction's
// bounds, the velocity at the surface and the contact), the bounce off the
// boards, the fall and bounce on the ice, and the unit vectors that nudge the
// next step clear.
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/puckpath/BoundarySurface.h"
#include "cmn/ai/puckpath/PuckPathStep.h"
#include "cmn/ai/tuning/AITuning.h"

#include <gtest/gtest.h>

using ZK::Math::Vector3;

namespace {

// A surface met at a given fraction of every step, at the step's start.
class FractionSurface final : public BoundarySurface {
public:
    FractionSurface(float fraction, bool accepts) : fraction_(fraction), accepts_(accepts) {}
    bool Reaches(const Vector3&, const Vector3&) const override { return true; }
    bool Accepts(const Vector3&, const Vector3&) const override { return accepts_; }
    Vector3 NormalAt(const Vector3&) const override { return {1.0f, 0.0f, 0.0f}; }
    float Intersect(const Vector3& start, const Vector3&, Vector3* point) const override
    {
        *point = start;
        return fraction_;
    }

private:
    float fraction_;
    bool accepts_;
};

class PuckPathStepTest : public ::testing::Test {
protected:
    PuckPathStepTest()
    {
        g_aiTuning.gravity = 1.71f;
        g_aiTuning.boardsRestitution = 0.23f;
        g_aiTuning.boardsTangentialRetention = 0.98f;
    }

    AITest::KeepGlobal<CAITuning> tuning_{g_aiTuning};
};

}  // namespace

TEST_F(PuckPathStepTest, StepAgainstTheEndBoards)
{
    const EndPlane boards(4776.0f, -2040.0f, 2040.0f);
    Vector3 velocity{30.0f, 0.0f, 80.0f};
    SurfaceContact contact{};
    const SurfaceStep step{{0.0f, 6.0f, 4700.0f}, {100.0f, 6.0f, 4800.0f}, {30.0f, 0.0f, 100.0f}, &velocity, 2.0f,
                           &contact};
    ASSERT_TRUE(CollideWithSurface(boards, step));
    // The velocity where the step meets the boards, 0.76 of the way.
    EXPECT_FLOAT_EQ(velocity.x, 30.0f);
    EXPECT_FLOAT_EQ(velocity.z, 84.8f);
    EXPECT_FLOAT_EQ(contact.point.x, 76.0f);
    EXPECT_FLOAT_EQ(contact.point.z, 4776.0f);
    EXPECT_EQ(contact.normal.z, -1.0f);
    EXPECT_FLOAT_EQ(contact.normalSpeed, 84.8f);
    EXPECT_FLOAT_EQ(contact.tangent.x, 30.0f);
    EXPECT_FLOAT_EQ(contact.tangent.z, 0.0f);
    EXPECT_FLOAT_EQ(contact.tangentSpeed, 30.0f);
    EXPECT_FLOAT_EQ(contact.time, 1.52f);

    const Vector3 bounced = BounceVelocity(contact);
    EXPECT_FLOAT_EQ(bounced.x, 0.98f * 30.0f);
    EXPECT_FLOAT_EQ(bounced.z, -0.23f * 84.8f);

    // Outside the boards' width, and for a step that starts beyond them.
    Vector3 unchanged{30.0f, 0.0f, 80.0f};
    const SurfaceStep wide{{3000.0f, 6.0f, 4700.0f}, {3000.0f, 6.0f, 4800.0f}, {0.0f, 0.0f, 100.0f}, &unchanged, 1.0f,
                           &contact};
    EXPECT_FALSE(CollideWithSurface(boards, wide));
    const SurfaceStep behind{{0.0f, 6.0f, 4780.0f}, {0.0f, 6.0f, 4800.0f}, {0.0f, 0.0f, 100.0f}, &unchanged, 1.0f,
                             &contact};
    EXPECT_FALSE(CollideWithSurface(boards, behind));
    EXPECT_EQ(unchanged.z, 80.0f);
}

TEST_F(PuckPathStepTest, HitFractionBounds)
{
    struct Case {
        float fraction;
        bool accepts, hits;
    };
    const Case cases[] = {{0.0f, true, true},   {1.0f, true, true},  {1.0001f, true, false},
                          {-0.01f, true, false}, {-1.0f, true, false}, {0.5f, false, false}};
    for (const Case& c : cases) {
        const FractionSurface surface(c.fraction, c.accepts);
        Vector3 velocity{0.0f, 0.0f, 10.0f};
        SurfaceContact contact{};
        const SurfaceStep step{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 20.0f}, &velocity, 1.0f, &contact};
        EXPECT_EQ(CollideWithSurface(surface, step), c.hits) << c.fraction << ' ' << c.accepts;
        if (c.hits) {
            EXPECT_FLOAT_EQ(velocity.z, 20.0f - 10.0f * c.fraction);
        }
    }
}

TEST_F(PuckPathStepTest, PuckFallsAndBouncesOnTheIce)
{
    // Lying on the ice: this step's fall comes back as 35 percent.
    float vy = 0.0f;
    EXPECT_EQ(StepPuckHeight(6.0f, &vy, 1.0f), 6.0f);
    EXPECT_FLOAT_EQ(vy, 0.35f * 1.71f);
    // In flight.
    vy = 0.0f;
    EXPECT_FLOAT_EQ(StepPuckHeight(30.0f, &vy, 1.0f), 30.0f - 0.855f);
    EXPECT_FLOAT_EQ(vy, -1.71f);
    // At the ice but rising: the speed stays.
    vy = 3.0f;
    EXPECT_EQ(StepPuckHeight(2.0f, &vy, 1.0f), 6.0f);
    EXPECT_FLOAT_EQ(vy, 3.0f - 1.71f);
    // A bounce too small to count dies out.
    g_aiTuning.gravity = 0.00001f;
    vy = 0.0f;
    EXPECT_EQ(StepPuckHeight(6.0f, &vy, 1.0f), 6.0f);
    EXPECT_EQ(vy, 0.0f);

    // Dropped from 30 the puck settles at 6 after a few bounces.
    g_aiTuning.gravity = 1.71f;
    float y = 30.0f;
    vy = 0.0f;
    std::int32_t bounces = 0;
    for (std::int32_t step = 0; step < 200; ++step) {
        const float before = vy;
        y = StepPuckHeight(y, &vy, 1.0f);
        if (before - 1.71f < 0.0f && vy > 0.0f) ++bounces;
        EXPECT_GE(y, 6.0f);
    }
    EXPECT_GT(bounces, 1);
    EXPECT_EQ(y, 6.0f);
    EXPECT_LT(vy, 1.71f);
}

TEST_F(PuckPathStepTest, SafeUnitAndNudge)
{
    struct Case {
        Vector3 v, unit;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, {0.57735f, 0.57735f, 0.57735f}},
        {{0.001f, 0.0f, 0.0f}, {0.57735f, 0.57735f, 0.57735f}},  // squared length below 0.0001
        {{3.0f, 0.0f, 4.0f}, {0.6f, 0.0f, 0.8f}},
        {{0.0f, -0.02f, 0.0f}, {0.0f, -1.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        const Vector3 u = SafeUnit(c.v);
        EXPECT_NEAR(u.x, c.unit.x, 1e-5f);
        EXPECT_NEAR(u.y, c.unit.y, 1e-5f);
        EXPECT_NEAR(u.z, c.unit.z, 1e-5f);
    }
    Vector3 position{10.0f, 6.0f, 20.0f};
    NudgeAlong(&position, {0.0f, 0.0f, -50.0f});
    EXPECT_FLOAT_EQ(position.x, 10.0f);
    EXPECT_FLOAT_EQ(position.z, 19.9f);
}
