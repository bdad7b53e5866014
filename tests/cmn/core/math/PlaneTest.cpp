// Planes: construction, reflection, the one- and two-sided ray tests, the
// segment test and transformation.
#include "MathExpect.h"

#include "cmn/core/math/Plane.h"

#include <cmath>

using namespace MathTest;

namespace {

// The plane y = 2, facing +y.
Plane FloorAtTwo()
{
    // Set stores the normal as given and d = -(normal . point) = -(1*2) = -2.
    Plane p;
    const Vector3 point{5, 2, -1}, normal{0, 1, 0};
    p.Set(&point, &normal);
    return p;
}

}  // namespace

TEST(MathPlane, ConstructionKeepsOrNormalisesTheNormal)
{
    const Plane floor = FloorAtTwo();
    ExpectNear({0, 1, 0}, floor.n, 0);
    EXPECT_EQ(floor.d, -2);

    Plane p;
    const Vector3 point{1, 1, 1}, longNormal{0, 0, 4};
    // Set does not normalise: n stays (0, 0, 4) and d = -(4*1) = -4; SetNormalized first scales n
    // to unit length, giving d = -1.
    p.Set(&point, &longNormal);
    ExpectNear({0, 0, 4}, p.n, 0);
    EXPECT_EQ(p.d, -4);
    p.SetNormalized(&point, &longNormal);
    ExpectNear({0, 0, 1}, p.n, 0);
    EXPECT_EQ(p.d, -1);

    const Vector4 point4{1, 2, 3, 1}, normal4{1, 0, 0, 0};
    // d = -(1*1) = -1 from the x components of the point and normal.
    p.SetFromPointNormal4(&point4, &normal4);
    EXPECT_EQ(p.d, -1);
    const Vector3 point3{3, 0, 0};
    p.SetFromPoint3Normal(&point3, &normal4);
    ExpectNear({1, 0, 0}, p.n, 0);
    EXPECT_EQ(p.d, -3);
}

TEST(MathPlane, ThreePointsGiveTheNormalOfTheirWinding)
{
    struct Case {
        Vector3 p0, p1, p2, normal;
        float d;
    };
    // The normal follows (p1 - p0) x (p2 - p0) and is made unit length: in the third case (0, 0,
    // 2) x (2, 0, 0) = (0, 4, 0) becomes (0, 1, 0) with d = -3; swapping the winding flips the
    // normal.
    const Case cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 0}, {0, 0, -1}, 0},
        {{0, 3, 0}, {0, 3, 2}, {2, 3, 0}, {0, 1, 0}, -3},
    };
    for (const Case& c : cases) {
        Plane p;
        p.SetFromPoints(&c.p0, &c.p1, &c.p2);
        ExpectNear(c.normal, p.n);
        EXPECT_NEAR(p.d, c.d, 1e-6f);
    }
}

TEST(MathPlane, ReflectMirrorsThePoint)
{
    const Plane floor = FloorAtTwo();
    const Vector3 p{1, 5, 3};
    Vector3 r;
    // The point is 3 above y = 2, so its mirror is 3 below: y = 5 - 2*3 = -1.
    floor.Reflect(&r, &p);
    ExpectNear({1, -1, 3}, r, 0);
    Vector3 inPlace = p;
    floor.Reflect(&inPlace, &inPlace);
    ExpectNear({1, -1, 3}, inPlace, 0);

    const Vector4 p4{1, 0, 3, 0};
    Vector4 r4;
    // The w of 0 in the input comes back as 1, and y = 0 mirrors to 4.
    floor.Reflect4(&r4, &p4);
    ExpectNear({1, 4, 3, 1}, r4, 0);
}

TEST(MathPlane, RayTests)
{
    struct Case {
        const char* name;
        Vector3 origin, direction;
        bool oneSided, twoSided;
        float t;  // when hit
        Vector3 hit;
    };
    // t counts lengths of direction: 4 units above along (0, -2, 0) gives t = 2, and the nearly
    // parallel ray gives 2 / 0.000005 = 400000; one-sided hits need a direction against the normal
    // and t >= 0, while two-sided hits accept negative t but reject that nearly parallel ray.
    const Case cases[] = {
        {"from the front towards it", {1, 6, 0}, {0, -2, 0}, true, true, 2, {1, 2, 0}},
        {"slanted", {0, 4, 0}, {1, -1, 0}, true, true, 2, {2, 2, 0}},
        {"starting on it", {3, 2, 3}, {0, -1, 0}, true, true, 0, {3, 2, 3}},
        {"from the front away from it", {0, 4, 0}, {0, 1, 0}, false, true, -2, {0, 2, 0}},
        {"from behind towards it", {0, -1, 0}, {0, 1, 0}, false, true, 3, {0, 2, 0}},
        {"from behind, facing the back", {0, -1, 0}, {0, -1, 0}, false, true, -3, {0, 2, 0}},
        {"parallel in front", {0, 4, 0}, {1, 0, 0}, false, false, 0, {}},
        {"nearly parallel", {0, 4, 0}, {1, -0.000005f, 0}, true, false, 400000, {400000, 2, 0}},
    };
    using Intersect = bool (Plane::*)(const Vector3*, const Vector3*, Vector3*, float*) const;
    using Distance = bool (Plane::*)(const Vector3*, const Vector3*, float*) const;
    const Plane floor = FloorAtTwo();
    // Each test and its distance-only form agree on hit and t.
    auto check = [&floor](const Case& c, Intersect intersect, Distance distance, bool hits) {
        Vector3 hit{9, 9, 9};
        float t = 99, tOnly = 99;
        EXPECT_EQ((floor.*intersect)(&c.origin, &c.direction, &hit, &t), hits);
        EXPECT_EQ((floor.*distance)(&c.origin, &c.direction, &tOnly), hits);
        if (!hits) return;
        // The tolerance grows with |t| so the 400000 case can pass.
        EXPECT_NEAR(t, c.t, 1e-4f * (1 + std::fabs(c.t)));
        // The distance-only form must give the same t bit for bit.
        EXPECT_EQ(tOnly, t);
        ExpectNear(c.hit, hit, 0.05f);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        check(c, &Plane::IntersectRay, &Plane::RayDistance, c.oneSided);
        check(c, &Plane::IntersectRayTwoSided, &Plane::RayDistanceTwoSided, c.twoSided);
    }
}

TEST(MathPlane, SegmentTest)
{
    struct Case {
        const char* name;
        Vector3 p0, p1;
        bool hits;
        float t;
        Vector3 hit;
    };
    // t is the fraction from p0 to p1: y going from 1 to 5 crosses 2 at 1/4, at (2, 2, 1); both
    // endpoints count and either direction of crossing hits.
    const Case cases[] = {
        {"crossing downwards", {0, 4, 0}, {0, 0, 0}, true, 0.5f, {0, 2, 0}},
        {"crossing upwards", {2, 1, 0}, {2, 5, 4}, true, 0.25f, {2, 2, 1}},
        {"ending on the plane", {1, 6, 1}, {1, 2, 5}, true, 1, {1, 2, 5}},
        {"starting on the plane", {1, 2, 1}, {1, 7, 1}, true, 0, {1, 2, 1}},
        {"short of the plane", {0, 6, 0}, {0, 3, 0}, false, 0, {}},
        {"behind the plane", {0, 1, 0}, {0, -3, 0}, false, 0, {}},
        {"parallel", {0, 2, 0}, {5, 2, 0}, false, 0, {}},
        {"zero length", {0, 2, 0}, {0, 2, 0}, false, 0, {}},
    };
    const Plane floor = FloorAtTwo();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vector3 hit{9, 9, 9};
        float t = 99;
        EXPECT_EQ(floor.IntersectSegment(&c.p0, &c.p1, &hit, &t), c.hits);
        if (c.hits) {
            EXPECT_EQ(t, c.t);
            ExpectNear(c.hit, hit, 1e-6f);
        } else {
            // A miss must leave t as it was.
            EXPECT_EQ(t, 99);
        }
    }
}

TEST(MathPlane, TransformMovesThePlaneWithItsPoints)
{
    const Quaternion q = AxisAngle({0, 0.6f, 0.8f}, 0.9f);
    const Vector3 t{3, -2, 7};
    Matrix44 m;
    // A rigid transform, so signed distances to the plane must be kept.
    Matrix44::ComposeRotationTranslation(&q, &t, &m);

    Plane p;
    const Vector3 point{1, 2, 3}, normal{0.48f, 0.6f, 0.64f};
    p.Set(&point, &normal);
    Plane moved;
    Plane::Transform(&moved, &m, &p);
    EXPECT_NEAR(moved.n.x * moved.n.x + moved.n.y * moved.n.y + moved.n.z * moved.n.z, 1, 1e-5f);

    // Points on, in front of and behind the plane keep their signed distance.
    const Vector3 samples[] = {point, {1 + 0.48f, 2 + 0.6f, 3 + 0.64f}, {0, 0, 0}, {-4, 1, 2}};
    for (const Vector3& s : samples) {
        const float before = p.n.x * s.x + p.n.y * s.y + p.n.z * s.z + p.d;
        Vector3 s2;
        s2.SetTransformedPoint(&s, &m);
        const float after = moved.n.x * s2.x + moved.n.y * s2.y + moved.n.z * s2.z + moved.d;
        EXPECT_NEAR(after, before, 1e-5f);
    }

    Plane inPlace = p;
    // Transform must give the same result when the output is the input.
    Plane::Transform(&inPlace, &m, &inPlace);
    ExpectNear(moved.n, inPlace.n, 0);
    EXPECT_EQ(moved.d, inPlace.d);
}
