// The contact geometry of the skater code: near nets, segment crossings,
// betweenness, swept contact of two actors, the velocity exchange of a
// contact and the separating edge of two footprints.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/geometry/ContactGeometry.h"
#include "cmn/ai/tables/ActorTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using ZK::Math::Vector3;
using ZK::Math::Vector4;

namespace {

// Fixture that puts its own two nets in slots 0 and 1 of g_aiNetTable for the length of one test,
// so GetNearNet sees only negative_ and positive_. The constructor saves the original pointers
// before it overwrites them, and the destructor puts them back so later tests see the table
// unchanged.
class NearNetTest : public ::testing::Test {
protected:
    NearNetTest()
    {
        saved_[0] = g_aiNetTable[0];
        saved_[1] = g_aiNetTable[1];
        g_aiNetTable[0] = &negative_;
        g_aiNetTable[1] = &positive_;
    }
    ~NearNetTest() override
    {
        g_aiNetTable[0] = saved_[0];
        g_aiNetTable[1] = saved_[1];
    }

    // negative_ goes in slot 0 and positive_ in slot 1. The expected results name these objects by
    // address, so a case passes only if GetNearNet returns the slot's own pointer.
    AITest::Net negative_{44, -4166.0f};
    AITest::Net positive_{45, 4166.0f};

private:
    // Holds the original slot 0 and slot 1 pointers between construction and destruction.
    tNet* saved_[2];
};

// A convex footprint from its corners: each edge holds its first corner and
// the outward normal of the edge to the next corner.
std::vector<FootprintEdge> Footprint(const std::vector<std::pair<float, float>>& corners)
{
    // The centroid is used only to choose which way each normal points. Every caller passes three
    // or four corners, so the division by the corner count is never by zero.
    float cx = 0.0f;
    float cz = 0.0f;
    for (const auto& [x, z] : corners) {
        cx += x;
        cz += z;
    }
    cx /= static_cast<float>(corners.size());
    cz /= static_cast<float>(corners.size());
    std::vector<FootprintEdge> edges;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const auto [x0, z0] = corners[i];
        const auto [x1, z1] = corners[(i + 1) % corners.size()];
        // (dz, -dx) is perpendicular to the edge. For the edge from (10, 0) to (-10, 0) it is (0,
        // 20), which becomes (0, 1) once divided by the length of 20.
        float nx = z1 - z0;
        float nz = -(x1 - x0);
        const float length = std::sqrt(nx * nx + nz * nz);
        nx /= length;
        nz /= length;
        // A normal is flipped when the first corner, measured from the centroid, lies behind it.
        // For the triangle (-10,0), (0,-10), (10,0) the centroid is (0, -10/3). For its top edge,
        // (10 - 0)*0 + (0 + 10/3)*1 is about 3.3, which is not below 0, so (0, 1) is kept and
        // points outward.
        if ((x0 - cx) * nx + (z0 - cz) * nz < 0.0f) {
            nx = -nx;
            nz = -nz;
        }
        // The corner is stored with w 1 and the normal with w 0. Both have y 0 because every
        // footprint lies flat in the xz plane.
        edges.push_back({{x0, 0.0f, z0, 1.0f}, {nx, 0.0f, nz, 0.0f}});
    }
    return edges;
}

}  // namespace

// The cases pin down the tie rule and the radius rule. At the origin both nets are 4166 away,
// within 5000, and net 0 is returned. At z 3000 the distances are 1166 and 7166, both over 1000,
// so the result is nullptr. At z 10 net 1 is 4156 away, within 4170, and net 0 is 4176 away,
// outside it.
TEST_F(NearNetTest, NearNetPrefersNetOneOnlyWhenStrictlyNearer)
{
    struct Case {
        const char* name;
        Vector3 point;
        float radius;
        const tNet* expected;
    };
    const Case cases[] = {
        {"equally far, within the radius", {0.0f, 0.0f, 0.0f}, 5000.0f, &negative_},
        {"both outside although one is much nearer", {0.0f, 0.0f, 3000.0f}, 1000.0f, nullptr},
        {"net 1 near", {100.0f, 50.0f, 4000.0f}, 300.0f, &positive_},
        {"net 0 near", {0.0f, 0.0f, -4000.0f}, 300.0f, &negative_},
        {"net 1 a little nearer", {0.0f, 0.0f, 10.0f}, 4170.0f, &positive_},
    };
    // The case name is streamed into the failure message so that a failing row can be identified.
    for (const Case& c : cases) EXPECT_EQ(GetNearNet(c.point, c.radius), c.expected) << c.name;
}

// Only x and z are compared. A shared end point counts as a crossing, and so does a pair of
// collinear segments with a gap between them. Parallel segments on separate lines do not cross,
// and neither does a segment whose line crosses the other but which stops short of it.
TEST(ContactGeometry, SegmentCrossingsCountTouchingAndCollinearSegments)
{
    struct Case {
        const char* name;
        Vector3 a1, a2, b1, b2;
        bool expected;
    };
    const Case cases[] = {
        {"crossing", {-1, 0, -1}, {1, 0, 1}, {-1, 0, 1}, {1, 0, -1}, true},
        {"touching at an end point", {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 5}, true},
        {"collinear, apart", {0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {4, 0, 0}, true},
        {"parallel, apart", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}, false},
        {"the second's line crosses the first, the second falls short", {-1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, 3},
         false},
        {"height plays no part", {-1, 5, -1}, {1, -5, 1}, {-1, 9, 1}, {1, 0, -1}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(SegmentsIntersectXZ(c.a1, c.a2, c.b1, c.b2), c.expected) << c.name;
}

// Unlike the segment test, height counts here. Off the segment at (20,0,50), the distances to a
// and b sum to about 107.7 against a span of 100, and the point is accepted. At (50,0,50) the sum
// is about 141.4, at (0,45,50) about 134.5 and at z 120 exactly 140; all three are rejected. Three
// coincident points are accepted, but c equal to a alone is not.
TEST(ContactGeometry, BetweenPointsIsAnEllipseAroundTheFoci)
{
    struct Case {
        const char* name;
        Vector3 a, b, c;
        bool expected;
    };
    const Case cases[] = {
        {"all three equal", {2, 2, 2}, {2, 2, 2}, {2, 2, 2}, true},
        {"on the segment", {0, 0, 0}, {0, 0, 100}, {0, 0, 40}, true},
        {"slightly off the segment", {0, 0, 0}, {0, 0, 100}, {20, 0, 50}, true},
        {"beyond b on the line", {0, 0, 0}, {0, 0, 100}, {0, 0, 120}, false},
        {"far off to the side", {0, 0, 0}, {0, 0, 100}, {50, 0, 50}, false},
        {"at a itself, where 0 counts as ahead", {0, 0, 0}, {0, 0, 100}, {0, 0, 0}, false},
        {"high above the segment", {0, 0, 0}, {0, 0, 100}, {0, 45, 50}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsBetweenPoints(c.a, c.b, c.c), c.expected) << c.name;
}

TEST(ContactGeometry, SweptContactFollowsTheActionTargets)
{
    AITest::Skater a(1);
    AITest::Skater b(21);
    a.PlacedBody().Place(0.0f, 0.0f, -300.0f);
    b.PlacedBody().Place(0.0f, 0.0f, 300.0f);
    // Each skater's motion for the sweep comes from its tactician target, not from its body
    // velocity. Each is sent to the other's starting place, so they close 1200 along z.
    a.GetTactician()->SetTarget(0.0f, 0.0f, 300.0f, true);
    b.GetTactician()->SetTarget(0.0f, 0.0f, -300.0f, true);
    // Both outputs start at -1, so a value written by the call can be told apart from one left
    // untouched.
    float entry = -1.0f;
    float exit = -1.0f;
    ASSERT_TRUE(TestActorsSweptContact(&a, &b, &entry, &exit));
    // They meet when 180 apart: after 420 of 1200 of closing.
    EXPECT_NEAR(entry, 0.35f, 1e-4f);
    EXPECT_GT(exit, entry);

    // Now each target differs from the start only in x, so the two stay 600 apart in z for the
    // whole move. The call is expected to report no contact even when given null output pointers.
    b.GetTactician()->SetTarget(500.0f, 0.0f, 300.0f, true);
    a.GetTactician()->SetTarget(-500.0f, 0.0f, -300.0f, true);
    EXPECT_FALSE(TestActorsSweptContact(&a, &b, nullptr, nullptr));
}

// The contact normal (0, 0, 2) is not unit length. After the call both bodies have the same z,
// 12/11. b's x goes from 4 to 2, so here the tangential part is scaled by the 0.5 factor.
TEST(ContactGeometry, PairVelocityLeavesBothWithOneNormalSpeed)
{
    AITest::Skater a(1);
    AITest::Skater b(21);
    a.GetBody()->SetVelocity({0.0f, 0.0f, 6.0f});
    b.GetBody()->SetVelocity({4.0f, 0.0f, -3.0f});
    ResolveActorPairVelocity(&a, &b, {0.0f, 0.0f, 2.0f}, 0.5f);
    // Shares 6/11 and 5/11 of the normal speeds 6 and -3: 12/11 each.
    const float common = 12.0f / 11.0f;
    EXPECT_NEAR(a.GetBody()->GetVelocity().x, 0.0f, 1e-6f);
    EXPECT_NEAR(a.GetBody()->GetVelocity().z, common, 1e-5f);
    EXPECT_NEAR(b.GetBody()->GetVelocity().x, 2.0f, 1e-6f);
    EXPECT_NEAR(b.GetBody()->GetVelocity().z, common, 1e-5f);
    // The speed check uses x 2, y 0 and the common z, so GetSpeed must agree with the new
    // velocity.
    EXPECT_NEAR(b.GetBody()->GetSpeed(), std::sqrt(4.0f + common * common), 1e-5f);
}

// With no second actor, the normal part is cancelled against a fixed wall. From (3, 2, 4) the z
// goes to 0, the y is dropped as well, and x becomes 3 * 0.9 = 2.7. The expected heading of pi/2
// goes with a velocity pointing along +x.
TEST(ContactGeometry, PairVelocityAgainstAWallStopsTheNormalPart)
{
    AITest::Skater a(1);
    a.GetBody()->SetVelocity({3.0f, 2.0f, 4.0f});
    ResolveActorPairVelocity(&a, nullptr, {0.0f, 0.0f, 1.0f}, 0.9f);
    const Vector3& v = a.GetBody()->GetVelocity();
    EXPECT_FLOAT_EQ(v.x, 2.7f);
    EXPECT_FLOAT_EQ(v.y, 0.0f);
    EXPECT_FLOAT_EQ(v.z, 0.0f);
    EXPECT_FLOAT_EQ(a.GetBody()->GetHeading().Value(), ZK::Math::kPi / 2.0f);
}

// In the first call a moves at 1 and b at 2 along the normal, so they are parting. Both velocities
// are left exactly as they were, including a's y of 1, which the wall case had cleared.
TEST(ContactGeometry, PairVelocityIsLeftAloneWhileTheyPartOrAStandsStill)
{
    AITest::Skater a(1);
    AITest::Skater b(21);
    a.GetBody()->SetVelocity({0.0f, 1.0f, 1.0f});
    b.GetBody()->SetVelocity({0.0f, 0.0f, 2.0f});
    ResolveActorPairVelocity(&a, &b, {0.0f, 0.0f, 1.0f}, 0.5f);
    EXPECT_FLOAT_EQ(a.GetBody()->GetVelocity().y, 1.0f);
    EXPECT_FLOAT_EQ(b.GetBody()->GetVelocity().z, 2.0f);

    // A standing a with b coming towards it: a does not move into b.
    a.GetBody()->SetVelocity({0.0f, 0.0f, 0.0f});
    b.GetBody()->SetVelocity({0.0f, 0.0f, -2.0f});
    ResolveActorPairVelocity(&a, &b, {0.0f, 0.0f, -1.0f}, 0.5f);
    EXPECT_FLOAT_EQ(a.GetBody()->GetVelocity().z, 0.0f);
    EXPECT_FLOAT_EQ(b.GetBody()->GetVelocity().z, -2.0f);
}

// The edge starts at the origin with normal +z, so each point's projection is its z. A null array
// with a count of 0 gives kNoEdgeProjection and leaves the index at 7.
TEST(ContactGeometry, EdgeProjectionsOverPoints)
{
    const FootprintEdge edge{{0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 0.0f}};
    std::int32_t index = 7;
    EXPECT_FLOAT_EQ(MinEdgeProjection(edge, nullptr, &index, 0), kNoEdgeProjection);
    EXPECT_EQ(index, 7);

    // The corners' z values are 5, 2, 2 and 8. The minimum of 2 is reached first at index 1, and
    // the tie at index 2 does not replace it. All values are positive, so every point lies in
    // front of the edge.
    const std::vector<FootprintEdge> points = Footprint({{0, 5}, {1, 2}, {9, 2}, {4, 8}});
    EXPECT_FLOAT_EQ(MinEdgeProjection(edge, points.data(), &index, 4), 2.0f);
    EXPECT_EQ(index, 1);  // the first point that reached 2
    EXPECT_TRUE(AllPointsInFrontOfEdge(edge, points.data(), 4));

    // The corner at z -2 lies behind the edge. That makes the all-in-front test fail, and it also
    // becomes the minimum at index 1.
    const std::vector<FootprintEdge> across = Footprint({{0, 5}, {1, -2}, {9, 2}});
    EXPECT_FALSE(AllPointsInFrontOfEdge(edge, across.data(), 3));
    EXPECT_FLOAT_EQ(MinEdgeProjection(edge, across.data(), &index, 3), -2.0f);
    EXPECT_EQ(index, 1);
}

// The other footprint's edges are tried first and cached with index own count + their index. The
// box's lower edge (-5,20) to (5,20) has normal (0,-1), and the own corners project to 20, 30 and
// 20, all in front of it.
TEST(ContactGeometry, SeparatingEdgeIsTheOthersFirstThenTheActorsOwn)
{
    AITest::Skater actor(1);
    const std::vector<FootprintEdge> own = Footprint({{-10, 0}, {0, -10}, {10, 0}});
    // A box well above: its lower edge (index 0 here) has every own corner in
    // front of it.
    const std::vector<FootprintEdge> box = Footprint({{-5, 20}, {5, 20}, {5, 30}, {-5, 30}});
    ASSERT_TRUE(FindSeparatingEdge(&actor, own.data(), 3, box.data(), 4));
    EXPECT_EQ(actor.GetSeparatingEdge().index, 3 + 0);
    EXPECT_FLOAT_EQ(actor.GetSeparatingEdge().edge.normal.z, -1.0f);

    // A spike pointing down at the flat top edge (own edge 2): none of its
    // own edges separates, the actor's top edge does and is cached negated.
    const std::vector<FootprintEdge> spike = Footprint({{0, 1}, {1, 20}, {-1, 20}});
    // None of the spike's edges separates, so the actor's edge 2 from (10,0) to (-10,0) is used.
    // It is cached without the offset and with its normal negated, which turns (0,0,1,0) into z -1
    // and w -0.0.
    ASSERT_TRUE(FindSeparatingEdge(&actor, own.data(), 3, spike.data(), 3));
    const SeparatingEdgeCache found = actor.GetSeparatingEdge();
    EXPECT_EQ(found.index, 2);
    EXPECT_FLOAT_EQ(found.edge.point.x, 10.0f);
    EXPECT_FLOAT_EQ(found.edge.normal.z, -1.0f);
    EXPECT_FLOAT_EQ(found.edge.normal.w, -0.0f);

    // Overlapping: no edge separates and the last one found is kept for the
    // push-out.
    const std::vector<FootprintEdge> inside = Footprint({{0, -2}, {3, 3}, {-3, 3}});
    // Triangles that overlap make the call return false. The index left from the last edge tried
    // stays in the cache.
    EXPECT_FALSE(FindSeparatingEdge(&actor, own.data(), 3, inside.data(), 3));
    EXPECT_EQ(actor.GetSeparatingEdge().index, 2);
    // deepest only collects the index from both calls. Each minimum projection is negative,
    // because some corner of each triangle lies behind an edge of the other.
    std::int32_t deepest = -1;
    EXPECT_LT(MinEdgeProjection(inside[0], own.data(), &deepest, 3) +
                  MinEdgeProjection(own[0], inside.data(), &deepest, 3),
              0.0f);
}
