// Tests of the collision layer's bounding boxes and vector operations:
// building and growing boxes, boxes moved by a matrix, strict overlap, and the
// rotation by the upper 3 x 3 of a matrix.
#include "cmn/physics/game/BoundingBox.h"

#include <gtest/gtest.h>

using ZK::Math::Matrix44;
using ZK::Math::Vector3;
using ZK::Math::Vector4;

namespace {

// Each of the six coordinates is checked on its own with EXPECT_FLOAT_EQ, so a failure names the
// axis that differs.
void ExpectBox(const BoundingBox& box, const Vector3& min, const Vector3& max)
{
    EXPECT_FLOAT_EQ(box.min.x, min.x);
    EXPECT_FLOAT_EQ(box.min.y, min.y);
    EXPECT_FLOAT_EQ(box.min.z, min.z);
    EXPECT_FLOAT_EQ(box.max.x, max.x);
    EXPECT_FLOAT_EQ(box.max.y, max.y);
    EXPECT_FLOAT_EQ(box.max.z, max.z);
}

BoundingBox MakeBox(const Vector3& min, const Vector3& max) { return {min, max}; }

}  // namespace

TEST(BoundingBox, BuildsAndGrows)
{
    BoundingBox box;
    // The sphere fills centre minus radius to centre plus radius on every axis.
    box.SetSphere({1.0f, 2.0f, 3.0f}, 0.5f);
    ExpectBox(box, {0.5f, 1.5f, 2.5f}, {1.5f, 2.5f, 3.5f});
    // A point widens only the sides it lies outside: x min goes to -1 and z max to 10.
    box.Grow({-1.0f, 2.0f, 10.0f});
    ExpectBox(box, {-1.0f, 1.5f, 2.5f}, {1.5f, 2.5f, 10.0f});
    // The sphere at (4, 0, 0) of radius 1 spans 3..5 in x and -1..1 in y and z, so x max becomes 5
    // and the y and z minimums become -1.
    box.Grow({4.0f, 0.0f, 0.0f}, 1.0f);
    ExpectBox(box, {-1.0f, -1.0f, -1.0f}, {5.0f, 2.5f, 10.0f});
    box.Inflate(2.0f);
    ExpectBox(box, {-3.0f, -3.0f, -3.0f}, {7.0f, 4.5f, 12.0f});
    box.SetPoint({1.0f, -2.0f, 3.0f});
    ExpectBox(box, {1.0f, -2.0f, 3.0f}, {1.0f, -2.0f, 3.0f});
    // Clear gives a box of zeros at the origin, not an inverted empty box.
    box.Clear();
    ExpectBox(box, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});

    const BoundingBox a = MakeBox({0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    const BoundingBox b = MakeBox({-2.0f, 0.5f, 0.5f}, {-1.0f, 3.0f, 0.75f});
    ExpectBox(BoundingBox::Union(a, b), {-2.0f, 0.0f, 0.0f}, {1.0f, 3.0f, 1.0f});
}

TEST(BoundingBox, OfIndexedPoints)
{
    const Vector3 points[] = {{0.0f, 0.0f, 0.0f}, {5.0f, -1.0f, 2.0f}, {-3.0f, 4.0f, 1.0f}, {100.0f, 100.0f, 100.0f}};
    const std::uint16_t indices[] = {1, 2, 0};
    BoundingBox box;
    // Only the first three indices are read, so point 3 at (100, 100, 100) is never used.
    box.SetIndexedPoints(points, indices, 3);
    ExpectBox(box, {-3.0f, -1.0f, 0.0f}, {5.0f, 4.0f, 2.0f});
    box.SetIndexedPoints(points, indices, 0);
    ExpectBox(box, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
}

TEST(BoundingBox, TransformedHoldsEveryMovedCorner)
{
    // A quarter turn about y (x goes to -z, z to x) and a translation.
    Matrix44 m;
    // The translation sits in the last row. Corner (1, 2, 3) maps to x = 3 + 10 = 13 and z = -1 +
    // 30 = 29, and corner (4, 5, 6) maps to x = 16 and z = 26, giving the bounds below.
    Matrix44::Set(&m, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 10.0f, 20.0f, 30.0f,
                  1.0f);
    const BoundingBox box = MakeBox({1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f});
    ExpectBox(box.Transformed(m), {13.0f, 22.0f, 26.0f}, {16.0f, 25.0f, 29.0f});

    // A scale with a mirror: the minimum side takes the smaller product.
    Matrix44::Set(&m, -2.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 3.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    // A scale of -2 sends x 1..4 to -2..-8, so the minimum comes from the old maximum; z 3..6
    // scaled by 3 gives 9..18.
    ExpectBox(box.Transformed(m), {-8.0f, 2.0f, 9.0f}, {-2.0f, 5.0f, 18.0f});
}

TEST(BoundingBox, OverlapIsStrict)
{
    const BoundingBox a = MakeBox({0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    struct Case {
        BoundingBox other;
        bool overlaps;
    };
    // Boxes that share only a face count as apart; the last one lies wholly above a in y.
    const Case cases[] = {
        {MakeBox({0.5f, 0.5f, 0.5f}, {2.0f, 2.0f, 2.0f}), true},
        {MakeBox({1.0f, 0.0f, 0.0f}, {2.0f, 1.0f, 1.0f}), false},  // touches at a face
        {MakeBox({0.0f, 0.0f, -1.0f}, {1.0f, 1.0f, 0.0f}), false},
        {MakeBox({0.2f, 0.2f, 0.2f}, {0.8f, 0.8f, 0.8f}), true},   // inside
        {MakeBox({0.5f, 1.5f, 0.5f}, {0.6f, 2.0f, 0.6f}), false},
    };
    for (const Case& c : cases) {
        // Each case is checked in both orders because the answer must not depend on which box
        // asks.
        EXPECT_EQ(a.Overlaps(c.other), c.overlaps);
        EXPECT_EQ(c.other.Overlaps(a), c.overlaps);
    }
}

TEST(BoundingBox, VectorOperations)
{
    // The w component is divided as well: 8 / 2 = 4.
    const Vector4 v = DivideVector4({2.0f, 4.0f, -6.0f, 8.0f}, 2.0f);
    EXPECT_FLOAT_EQ(v.x, 1.0f);
    EXPECT_FLOAT_EQ(v.y, 2.0f);
    EXPECT_FLOAT_EQ(v.z, -3.0f);
    EXPECT_FLOAT_EQ(v.w, 4.0f);
    // All four components count: 1 + 4 + 9 + 16 = 30.
    EXPECT_FLOAT_EQ(DistanceSquared4({1.0f, 2.0f, 3.0f, 4.0f}, {0.0f, 0.0f, 0.0f, 0.0f}), 30.0f);

    // Rotation only: the translation row is left out and w is kept.
    Matrix44 m;
    Matrix44::Set(&m, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 10.0f, 20.0f, 30.0f,
                  1.0f);
    // With row (10, 20, 30) ignored, x takes z = 3 and z takes -x = -1, while w passes through as
    // 7.
    const Vector4 r = RotateByMatrix(Vector4{1.0f, 2.0f, 3.0f, 7.0f}, m);
    EXPECT_FLOAT_EQ(r.x, 3.0f);
    EXPECT_FLOAT_EQ(r.y, 2.0f);
    EXPECT_FLOAT_EQ(r.z, -1.0f);
    EXPECT_FLOAT_EQ(r.w, 7.0f);
    const Vector3 r3 = RotateByMatrix(Vector3{1.0f, 2.0f, 3.0f}, m);
    EXPECT_FLOAT_EQ(r3.x, 3.0f);
    EXPECT_FLOAT_EQ(r3.z, -1.0f);
}
