// The boundary surfaces of the puck's predicted path: which steps reach the
// end and goal-line planes, which touches they accept, where steps cross the
// corner arcs and net backs, and when a corner stops the puck instead of
// bouncing it.
#include "cmn/ai/puckpath/BoundarySurface.h"

#include <gtest/gtest.h>

#include <cmath>

using ZK::Math::Vector3;

namespace {

void ExpectPoint(const Vector3& p, float x, float y, float z)
{
    EXPECT_NEAR(p.x, x, 1e-3f);
    EXPECT_NEAR(p.y, y, 1e-3f);
    EXPECT_NEAR(p.z, z, 1e-3f);
}

SurfaceContact ContactWithSpeeds(float normalSpeed, float tangentSpeed)
{
    SurfaceContact contact{};
    contact.normalSpeed = normalSpeed;
    contact.tangentSpeed = tangentSpeed;
    return contact;
}

}  // namespace

TEST(BoundarySurface, NullSurfaceIsNeverMet)
{
    const NullSurface null;
    Vector3 point;
    EXPECT_FALSE(null.Reaches({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 5000.0f}));
    EXPECT_FALSE(null.Accepts({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}));
    EXPECT_FALSE(null.IsSticky());
    EXPECT_TRUE(null.Bounces(ContactWithSpeeds(0.0f, 10.0f)));
    EXPECT_EQ(null.Intersect({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 10.0f}, &point), -1.0f);
    ExpectPoint(null.NormalAt(point), 1.0f, 0.0f, 0.0f);
}

TEST(BoundarySurface, EndPlaneReachAcceptAndCrossing)
{
    const EndPlane far(4776.0f, -1000.0f, 1000.0f);
    const EndPlane near(-4776.0f, -1000.0f, 1000.0f);
    EXPECT_TRUE(far.Reaches({0.0f, 6.0f, 4700.0f}, {0.0f, 6.0f, 4800.0f}));
    EXPECT_FALSE(far.Reaches({0.0f, 6.0f, 4700.0f}, {0.0f, 6.0f, 4776.0f}));
    EXPECT_TRUE(near.Reaches({0.0f, 6.0f, -4700.0f}, {0.0f, 6.0f, -4800.0f}));
    EXPECT_FALSE(near.Reaches({0.0f, 6.0f, -4800.0f}, {0.0f, 6.0f, -4700.0f}));

    struct Case {
        float hitX, vz;
        bool farAccepts, nearAccepts;
    };
    const Case cases[] = {
        {0.0f, 50.0f, true, false},     {0.0f, -50.0f, false, true},   {1000.0f, 50.0f, true, false},
        {1000.5f, 50.0f, false, false}, {-1200.0f, -50.0f, false, false},
        {0.0f, 0.0f, true, false},  // no z speed counts as moving towards positive z
    };
    for (const Case& c : cases) {
        EXPECT_EQ(far.Accepts({c.hitX, 6.0f, 4776.0f}, {10.0f, 0.0f, c.vz}), c.farAccepts) << c.hitX << ' ' << c.vz;
        EXPECT_EQ(near.Accepts({c.hitX, 6.0f, -4776.0f}, {10.0f, 0.0f, c.vz}), c.nearAccepts) << c.hitX << ' ' << c.vz;
    }
    ExpectPoint(far.NormalAt({}), 0.0f, 0.0f, -1.0f);
    ExpectPoint(near.NormalAt({}), 0.0f, 0.0f, 1.0f);

    Vector3 point;
    EXPECT_FLOAT_EQ(far.Intersect({0.0f, 6.0f, 4700.0f}, {100.0f, 16.0f, 4800.0f}, &point), 0.76f);
    ExpectPoint(point, 76.0f, 13.6f, 4776.0f);
    EXPECT_EQ(far.Intersect({0.0f, 6.0f, 4700.0f}, {100.0f, 6.0f, 4700.0f}, &point), -1.0f);
}

TEST(BoundarySurface, CrossingPlaneOnlyFromInside)
{
    const CrossingPlane far(4176.0f, -170.0f, 170.0f);
    const CrossingPlane near(-4176.0f, -170.0f, 170.0f);
    EXPECT_TRUE(far.Reaches({0.0f, 6.0f, 4100.0f}, {0.0f, 6.0f, 4200.0f}));
    EXPECT_TRUE(far.Reaches({0.0f, 6.0f, 4176.0f}, {0.0f, 6.0f, 4200.0f}));
    EXPECT_FALSE(far.Reaches({0.0f, 6.0f, 4200.0f}, {0.0f, 6.0f, 4300.0f}));  // starts beyond
    EXPECT_FALSE(far.Reaches({0.0f, 6.0f, 4100.0f}, {0.0f, 6.0f, 4176.0f}));
    EXPECT_TRUE(near.Reaches({0.0f, 6.0f, -4100.0f}, {0.0f, 6.0f, -4200.0f}));
    EXPECT_FALSE(near.Reaches({0.0f, 6.0f, -4200.0f}, {0.0f, 6.0f, -4300.0f}));
    // Accepts and normals as the end plane.
    EXPECT_TRUE(far.Accepts({170.0f, 6.0f, 4176.0f}, {0.0f, 0.0f, 5.0f}));
    EXPECT_FALSE(far.Accepts({171.0f, 6.0f, 4176.0f}, {0.0f, 0.0f, 5.0f}));
    ExpectPoint(near.NormalAt({}), 0.0f, 0.0f, 1.0f);
}

TEST(BoundarySurface, CornerArcMetFromInside)
{
    const CornerArc corner(1080.0f, 3840.0f, 948.0f);
    const float reach = 948.01f;
    EXPECT_TRUE(corner.Reaches({}, {1080.0f + reach * 0.7072f, 6.0f, 3840.0f + reach * 0.7072f}));
    EXPECT_FALSE(corner.Reaches({}, {1080.0f + 948.0f, 6.0f, 3840.0f}));
    // Walls stand upright: the normal points to the centre in the ice plane.
    ExpectPoint(corner.NormalAt({1080.0f + 300.0f, 50.0f, 3840.0f + 400.0f}), -0.6f, 0.0f, -0.8f);

    // From the centre outward on the diagonal: the exit, pulled back inside.
    Vector3 point;
    const Vector3 start{1080.0f, 6.0f, 3840.0f};
    const float t = corner.Intersect(start, {2080.0f, 6.0f, 4840.0f}, &point);
    const float offset = 948.01f / std::sqrt(2.0f) - 0.01f;
    ExpectPoint(point, 1080.0f + offset, 6.0f, 3840.0f + offset);
    EXPECT_NEAR(t, offset * std::sqrt(2.0f) / (1000.0f * std::sqrt(2.0f)), 1e-5f);
    EXPECT_TRUE(corner.Accepts(point, {30.0f, 0.0f, 30.0f}));
    EXPECT_FALSE(corner.Accepts(point, {-30.0f, 0.0f, -30.0f}));  // heading back to the centre

    // Across the whole circle: the crossing farther along the step.
    corner.Intersect({1080.0f - 2000.0f, 20.0f, 3940.0f}, {1080.0f + 2000.0f, 0.0f, 3940.0f}, &point);
    ExpectPoint(point, 1080.0f + std::sqrt(948.01f * 948.01f - 100.0f * 100.0f) - 0.01f, 20.0f, 3939.99f);

    // Missing the circle: the fraction 10 that no caller takes.
    EXPECT_EQ(corner.Intersect({0.0f, 6.0f, 0.0f}, {10.0f, 6.0f, 0.0f}, &point), 10.0f);
    ExpectPoint(point, 0.0f, 0.0f, 0.0f);

    // Touches on the centre's side of the arc, or at its ends while moving
    // away from the corner, do not count.
    EXPECT_FALSE(corner.Accepts({1000.0f, 6.0f, 4500.0f}, {0.0f, 0.0f, 30.0f}));
    EXPECT_FALSE(corner.Accepts({1080.0f, 6.0f, 4788.0f}, {-5.0f, 0.0f, 30.0f}));
    EXPECT_TRUE(corner.Accepts({1080.0f, 6.0f, 4788.0f}, {5.0f, 0.0f, 30.0f}));
    EXPECT_FALSE(corner.Accepts({2028.0f, 6.0f, 3840.0f}, {30.0f, 0.0f, -5.0f}));

    // A mostly tangential touch slides along the arc.
    EXPECT_FALSE(corner.Bounces(ContactWithSpeeds(10.0f, 50.0f)));
    EXPECT_TRUE(corner.Bounces(ContactWithSpeeds(40.0f, 10.0f)));
    EXPECT_TRUE(corner.Bounces(ContactWithSpeeds(40.0f, -10.0f)));
    EXPECT_FALSE(corner.Bounces(ContactWithSpeeds(39.0f, 10.0f)));
}

TEST(BoundarySurface, NetBackMetFromOutside)
{
    const NetBack far(0.0f, 4176.0f, 170.0f, 100.0f);
    const NetBack near(0.0f, -4176.0f, 170.0f, 100.0f);
    EXPECT_EQ(far.GetDepthValue(), 100.0f);
    EXPECT_TRUE(far.Reaches({}, {}));

    // Across the back of the net: the entry, pushed outside.
    Vector3 point;
    const Vector3 start{-500.0f, 6.0f, 4226.0f};
    const float t = far.Intersect(start, {500.0f, 6.0f, 4226.0f}, &point);
    const float x = -std::sqrt(170.01f * 170.01f - 50.0f * 50.0f) - 0.01f;
    ExpectPoint(point, x, 6.0f, 4226.01f);
    EXPECT_NEAR(t, std::sqrt((x + 500.0f) * (x + 500.0f) + 0.0001f) / 1000.0f, 1e-5f);
    ExpectPoint(far.NormalAt({170.0f, 30.0f, 4176.0f}), 1.0f, 0.0f, 0.0f);
    EXPECT_TRUE(far.Accepts(point, {100.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(far.Accepts(point, {-100.0f, 0.0f, 0.0f}));
    // In front of the goal line it is not the back of the net.
    EXPECT_FALSE(far.Accepts({-100.0f, 6.0f, 4100.0f}, {100.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(near.Accepts({-100.0f, 6.0f, -4250.0f}, {100.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(near.Accepts({-100.0f, 6.0f, -4100.0f}, {100.0f, 0.0f, 0.0f}));
}
