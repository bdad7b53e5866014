// The box separating-axis tests: overlap and separation, the cached axis that
// the next test starts with, the swept states, and contact normals.
#include "PhysicsExpect.h"

#include "cmn/physics/BoxSAT.h"
#include "cmn/physics/PairCache.h"
#include "cmn/physics/Shapes.h"

using namespace Physics;
using PhysicsTest::ExpectNear;

namespace {

// Pair 1 and 2, separation 0, untested state, axis -1 so that no axis is cached yet, and age 0.
PairCacheEntry FreshEntry() { return PairCacheEntry{1, 2, 0.0f, kPairUntested, -1, 0}; }

// Copies the rotation into the upper 3x3 of the transform and leaves the rest as the shape's
// default.
OrientedBoxShape OrientedBox(const Vector4& centre, const Vector4& half, const Matrix3& rotation)
{
    OrientedBoxShape box;
    box.centreOffset = centre;
    box.halfExtents = half;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) box.transform.m[i][j] = rotation.At(i, j);
    return box;
}

BoxShape AlignedBox(const Vector4& centre, const Vector4& half)
{
    BoxShape box;
    box.centre = centre;
    box.halfExtents = half;
    return box;
}

// Half extents of 0.5 make every box a unit cube, so boxes whose centres are d apart along a face
// axis have a gap of d - 1.
const Vector4 kUnitHalf{0.5f, 0.5f, 0.5f, 0};

}  // namespace

TEST(PhysicsBoxSAT, FaceToFaceBoxesAreApartAndCloserOnesOverlap)
{
    const OrientedBoxShape a = OrientedBox({0, 0, 0, 0}, kUnitHalf, Matrix3::Identity());
    struct Case {
        const char* name;
        Vector4 centre;
        bool overlap;
        std::int16_t axis;
        float separation;
    };
    // Touching at distance 1 gives separation 0, and that does not count as overlap. In the
    // overlapping case the gaps are -0.9, -0.25 and -0.8 along x, y and z, so y is reported with
    // its -0.25, the least negative gap.
    const Case cases[] = {
        {"touching face to face", {1, 0, 0, 0}, false, 0, 0.0f},
        {"apart along z", {0, 0, 3, 0}, false, 2, 2.0f},
        {"overlapping most along y", {0.1f, -0.75f, 0.2f, 0}, true, 1, -0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PairCacheEntry entry = FreshEntry();
        const OrientedBoxShape b = OrientedBox(c.centre, kUnitHalf, Matrix3::Identity());
        EXPECT_EQ(c.overlap, OrientedBoxSAT(a, b, entry));
        EXPECT_EQ(c.overlap ? kPairOverlapping : kPairSeparated, entry.state);
        EXPECT_EQ(c.axis, entry.axis);
        EXPECT_NEAR(c.separation, entry.separation, 1e-6f);
        // Every test resets the entry's age to kFreshAge.
        EXPECT_EQ(PairCache::kFreshAge, entry.age);
        PairCacheEntry faces = FreshEntry();
        EXPECT_EQ(c.overlap, OrientedBoxFaceSAT(a, b, faces));
    }
}

TEST(PhysicsBoxSAT, AnEdgeAxisPartsBoxesThatNoFaceAxisParts)
{
    // Two cubes turned 45 degrees about different axes, edge to edge.
    const Matrix3 aboutZ = PhysicsTest::RotationMatrix({0, 0, 1}, 0.78539819f);
    const Matrix3 aboutX = PhysicsTest::RotationMatrix({1, 0, 0}, 0.78539819f);
    const OrientedBoxShape a = OrientedBox({0, 0, 0, 0}, kUnitHalf, aboutZ);
    const OrientedBoxShape b = OrientedBox({0, 1.5f, 0, 0}, kUnitHalf, aboutX);
    PairCacheEntry faces = FreshEntry();
    // Along every face axis the projections still overlap, so the face-only test reports overlap.
    EXPECT_TRUE(OrientedBoxFaceSAT(a, b, faces));
    PairCacheEntry all = FreshEntry();
    EXPECT_FALSE(OrientedBoxSAT(a, b, all));
    // A's z edge against B's x edge: the world y axis.
    EXPECT_EQ(6 + 3 * 2 + 0, all.axis);
    EXPECT_NEAR(1.5f - 2 * 0.70710677f, all.separation, 1e-5f);
    Vector4 normal;
    float separation;
    // The normal lies along the separating axis, pointing from a towards b, and the separation is
    // the one cached in the entry.
    ASSERT_TRUE(OrientedBoxContactNormal(&normal, &separation, a, b, all));
    ExpectNear(Vector4{0, 1, 0, 0}, normal, 1e-6f);
    EXPECT_EQ(all.separation, separation);
}

TEST(PhysicsBoxSAT, TheNextTestStartsWithTheAxisThatSeparatedBefore)
{
    const BoxShape a = AlignedBox({0, 0, 0, 1}, kUnitHalf);
    BoxShape b = AlignedBox({0, 0, 2, 1}, kUnitHalf);
    PairCacheEntry entry = FreshEntry();
    // The z gap of 2 - 1 = 1 separates the boxes, and z is cached.
    EXPECT_FALSE(AlignedBoxSAT(a, b, entry, false));
    EXPECT_EQ(2, entry.axis);
    // Now apart along x too, yet the cached z is tested first and answers.
    b.centre = {3, 0, 2.5f, 1};
    // The cached axis alone already separates, with 2.5 - 1 = 1.5, so x is never reached.
    EXPECT_FALSE(AlignedBoxSAT(a, b, entry, true));
    EXPECT_EQ(2, entry.axis);
    EXPECT_FLOAT_EQ(1.5f, entry.separation);
    // Only the cached axis: it no longer separates, so the pair counts as overlapping.
    b.centre = {3, 0, 0.5f, 1};
    // z now gives 0.5 - 1 = -0.5. Since the flag limits the test to the cached axis, the gap along
    // x is not seen.
    EXPECT_TRUE(AlignedBoxSAT(a, b, entry, true));
    EXPECT_EQ(kPairOverlapping, entry.state);
    // The full test finds x.
    EXPECT_FALSE(AlignedBoxSAT(a, b, entry, false));
    EXPECT_EQ(0, entry.axis);

    Vector4 normal;
    float separation;
    // Passing b first flips the normal to -x. An entry with no cached axis gives no normal.
    ASSERT_TRUE(AlignedBoxContactNormal(&normal, &separation, b, a, entry));
    ExpectNear(Vector4{-1, 0, 0, 0}, normal, 0);
    EXPECT_FLOAT_EQ(2.0f, separation);
    EXPECT_FALSE(AlignedBoxContactNormal(&normal, &separation, a, b, FreshEntry()));

    // Offsets of exactly 1 on each axis still overlap here, unlike the separating-axis tests, and
    // 1.01 does not.
    EXPECT_TRUE(BoxesOverlap(a, AlignedBox({1, 1, -1, 1}, kUnitHalf)));
    EXPECT_FALSE(BoxesOverlap(a, AlignedBox({1.01f, 0, 0, 1}, kUnitHalf)));
}

TEST(PhysicsBoxSAT, SweptTestsFollowTheMotionDuringTheStep)
{
    const BoxShape a = AlignedBox({0, 0, 0, 1}, kUnitHalf);
    struct Case {
        const char* name;
        Vector4 start, displacement;
        bool overlap;
        std::int32_t state;
        float separation;
    };
    // b's centre goes from start to start + displacement, for example 3 to 0.5, which gives a gap
    // of -0.5. A box that starts inside reports its starting gap of -0.25. A box that ends on the
    // far side, 3 to -3, is passing with separation 0.
    const Case cases[] = {
        {"apart at both ends", {3, 0, 0, 1}, {-1, 0, 0, 0}, false, kPairSeparated, 0.0f},
        {"coming together", {3, 0, 0, 1}, {-2.5f, 0, 0, 0}, true, kPairOverlapping, -0.5f},
        {"overlapping at the start", {0.75f, 0, 0, 1}, {1, 0, 0, 0}, true, kPairPenetratingAtStart, -0.25f},
        {"passing through", {3, 0, 0, 1}, {-6, 0, 0, 0}, true, kPairPassing, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PairCacheEntry entry = FreshEntry();
        const BoxShape b = AlignedBox(c.start, kUnitHalf);
        EXPECT_EQ(c.overlap, AlignedBoxSweptSAT(c.displacement, a, b, entry, false));
        EXPECT_EQ(c.state, entry.state);
        EXPECT_EQ(0, entry.axis);
        EXPECT_FLOAT_EQ(c.separation, entry.separation);

        PairCacheEntry oriented = FreshEntry();
        // With identity rotations the oriented swept test must reach the same state as the aligned
        // one.
        const OrientedBoxShape oa = OrientedBox({0, 0, 0, 0}, kUnitHalf, Matrix3::Identity());
        const OrientedBoxShape ob = OrientedBox(c.start, kUnitHalf, Matrix3::Identity());
        EXPECT_EQ(c.overlap, OrientedBoxSweptSAT(c.displacement, oa, ob, oriented));
        EXPECT_EQ(c.state, oriented.state);
    }
}
