// Vector operations: arithmetic, transforms, the guarded normalisations and
// angles, skew matrices and the point-to-segment distance.
#include "MathExpect.h"

#include <cmath>

#include <type_traits>

using namespace MathTest;

// The records are plain floats with no header; file images and scripts rely on it.
static_assert(sizeof(ZK::Math::Vector2) == 8 && sizeof(Vector3) == 12 && sizeof(Vector4) == 16);
// 16, 36 and 64 bytes are exactly 4, 9 and 16 floats, so there is no padding.
static_assert(sizeof(Quaternion) == 16 && sizeof(Matrix33) == 36 && sizeof(Matrix44) == 64);
// These traits let the matrix be copied as raw bytes.
static_assert(std::is_trivially_copyable_v<Matrix44> && std::is_standard_layout_v<Matrix44>);

namespace {

// Rows are the images of the axes: x -> (0, 1, 0), y -> (-2, 0, 0), z -> (0, 0, 3);
// translation (10, 20, 30); column 3 (0.5, 0, 0, 2) makes w matter.
Matrix44 SampleMatrix()
{
    Matrix44 m;
    // Set takes the sixteen entries row by row, starting with m[0][0].
    Matrix44::Set(&m, 0, 1, 0, 0.5f, -2, 0, 0, 0, 0, 0, 3, 0, 10, 20, 30, 2);
    return m;
}

}  // namespace

TEST(MathVector4, ArithmeticOverFourComponents)
{
    const Vector4 a{1, 2, 3, 4}, b{0.5f, -1, 2, 8};
    Vector4 r;
    Vector4::Add(&a, &b, &r);
    ExpectNear({1.5f, 1, 5, 12}, r, 0);
    Vector4::Sub(&a, &b, &r);
    ExpectNear({0.5f, 3, 1, -4}, r, 0);
    Vector4::Scale(&a, -2, &r);
    ExpectNear({-2, -4, -6, -8}, r, 0);
    Vector4::Negate(&b, &r);
    ExpectNear({-0.5f, 1, -2, -8}, r, 0);
    // 0.5 - 2 + 6 + 32 = 36.5, over all four components.
    EXPECT_EQ(Vector4::Dot(&a, &b), 0.5f - 2 + 6 + 32);
    r = a;
    r.ScaleInPlace(0.5f);
    ExpectNear({0.5f, 1, 1.5f, 2}, r, 0);
}

TEST(MathVector4, TransformIsRowVectorTimesMatrixAndMayAlias)
{
    const Matrix44 m = SampleMatrix();
    const Vector4 v{1, 2, 3, 1};
    // x-row + 2 y-row + 3 z-row + 1 translation row.
    const Vector4 expected{-4 + 10, 1 + 20, 9 + 30, 0.5f + 2};
    Vector4 r;
    Vector4::Transform(&v, &m, &r);
    ExpectNear(expected, r, 0);

    Vector4 aliased = v;
    Vector4::Transform(&aliased, &m, &aliased);
    ExpectNear(expected, aliased, 0);

    Vector4 set;
    set.SetTransformed(&v, &m);
    ExpectNear(expected, set, 0);

    const Vector4 direction{1, 2, 3, 0};
    Vector4::Transform(&direction, &m, &r);
    // With w = 0, the translation row and its 2 in column 3 drop out, leaving only column 3 of the
    // axis rows, which is 0.5.
    ExpectNear({-4, 1, 9, 0.5f}, r, 0);
}

TEST(MathVector3, CrossProductsAreRightHandedAndMayAlias)
{
    struct Case {
        Vector3 a, b, expected;
    };
    // (1,2,3) x (4,5,6) = (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*8 + ... ) works out as (12 - 15, 12 - 6,
    // 5 - 8) = (-3, 6, -3). Parallel vectors give zero.
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{1, 2, 3}, {4, 5, 6}, {-3, 6, -3}},
        {{2, 0, 0}, {4, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        ExpectAliasSafe(Vector3::Cross3, c.a, c.b, c.expected);
        // The 4-float form ignores w and clears it.
        ExpectAliasSafe(Vector3::Cross, Vector4{c.a.x, c.a.y, c.a.z, 7}, Vector4{c.b.x, c.b.y, c.b.z, -3},
                        Vector4{c.expected.x, c.expected.y, c.expected.z, 0});
    }
}

TEST(MathVector3, SubNegateZeroAndLength)
{
    const Vector3 a{3, 4, 12}, b{1, 1, 1};
    Vector3 r;
    Vector3::Sub(&a, &b, &r);
    ExpectNear({2, 3, 11}, r, 0);
    Vector3::Negate(&a, &r);
    ExpectNear({-3, -4, -12}, r, 0);
    // |(3, 4, 12)| = sqrt(9 + 16 + 144) = 13.
    EXPECT_FLOAT_EQ(Vector3::InverseLength(&a), 1.0f / 13.0f);
    Vector3::Normalize(&a, &r);
    ExpectNear({3.0f / 13, 4.0f / 13, 12.0f / 13}, r);
    r.SetZero();
    ExpectNear({0, 0, 0}, r, 0);
}

TEST(MathVector3, NormalizedKeepsVectorsTooShortToNormalise)
{
    struct Case {
        const char* name;
        Vector3 src, expected;
    };
    // tiny = 2^-16 squares to 2^-32, which is kept unchanged. 2 * tiny squares to 2^-30, which is
    // above the guard and is normalised.
    const float tiny = 1.0f / 65536.0f;  // squared length exactly 2^-32: not above the guard
    const Case cases[] = {
        {"zero", {0, 0, 0}, {0, 0, 0}},
        {"at the guard", {tiny, 0, 0}, {tiny, 0, 0}},
        {"just above the guard", {2 * tiny, 0, 0}, {1, 0, 0}},
        {"ordinary", {0, -3, 4}, {0, -0.6f, 0.8f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // dst starts at 9s, so a zero or short source must still be copied into it, not left
        // untouched.
        Vector3 dst{9, 9, 9};
        Vector3::Normalized(&c.src, &dst);
        ExpectNear(c.expected, dst);
    }
}

TEST(MathVector3, ScaleToLengthReturnsTheOldLength)
{
    Vector3 v{0, 3, 4};
    // The old length, 5, is returned, and the vector is rescaled to length 10.
    EXPECT_FLOAT_EQ(v.ScaleToLength(10), 5);
    ExpectNear({0, 6, 8}, v);

    Vector3 shortVector{1e-5f, 0, 0};  // below 2^-16
    // For a vector too short to scale, the return value is 0 and the vector is left exactly as it
    // was.
    EXPECT_EQ(shortVector.ScaleToLength(10), 0);
    ExpectNear({1e-5f, 0, 0}, shortVector, 0);
}

TEST(MathVector3, AngleToClampsNearTheEndsOfTheArc)
{
    struct Case {
        const char* name;
        Vector3 a, b;
        float expected;
        bool exact;
    };
    // The cosine is 1 / sqrt(1 + 0.005^2). At 0.02 the cosine is about 0.9998, below 65535/65536,
    // so that case goes through the arccosine and gives atan(0.02).
    const float nearly = 0.005f;  // cosine 0.9999875 is above 65535/65536
    const Case cases[] = {
        {"same direction", {2, 0, 0}, {5, 0, 0}, 0.0f, true},
        {"nearly parallel", {1, 0, 0}, {1, nearly, 0}, 0.0f, true},
        {"opposite", {0, 1, 0}, {0, -3, 0}, 3.1415927f, true},
        {"nearly opposite", {1, 0, 0}, {-1, nearly, 0}, 3.1415927f, true},
        {"right angle", {1, 0, 0}, {0, 0, 7}, 1.5707964f, false},
        {"45 degrees", {1, 0, 0}, {1, 1, 0}, 0.7853982f, false},
        {"outside the guard", {1, 0, 0}, {1, 0.02f, 0}, std::atan(0.02f), false},
        {"a zero vector", {0, 0, 0}, {1, 0, 0}, 0.0f, true},
        {"lengths below the guard", {1e-3f, 0, 0}, {0, 1e-2f, 0}, 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The clamped and guarded cases return exact constants (0 or 3.1415927f), so they are
        // compared with EXPECT_EQ.
        if (c.exact)
            EXPECT_EQ(c.a.AngleTo(&c.b), c.expected);
        else
            EXPECT_NEAR(c.a.AngleTo(&c.b), c.expected, 1e-4f);
    }
}

TEST(MathVector3, TransformsByRotationAndItsInverse)
{
    const Matrix33 r = Product(AxisRotation(0, 0.4f), AxisRotation(2, -1.1f));
    const Vector3 v{1, -2, 0.5f};
    Vector3 turned;
    turned.SetTransformed(&v, &r);
    ExpectNear({v.x * r.m[0][0] + v.y * r.m[1][0] + v.z * r.m[2][0], v.x * r.m[0][1] + v.y * r.m[1][1] + v.z * r.m[2][1],
                v.x * r.m[0][2] + v.y * r.m[1][2] + v.z * r.m[2][2]},
               turned);
    Vector3 back;
    // SetInverseTransformed takes the matrix first. For this rotation it must bring the turned
    // vector back to v.
    back.SetInverseTransformed(&r, &turned);
    ExpectNear(v, back);

    // Aliasing the input.
    Vector3 inPlace = v;
    // The output aliases the input in both the forward and the inverse transform.
    inPlace.SetTransformed(&inPlace, &r);
    ExpectNear(turned, inPlace, 0);
    inPlace.SetInverseTransformed(&r, &inPlace);
    ExpectNear(v, inPlace);
}

TEST(MathVector3, TransformedPointAddsTheTranslationRow)
{
    const Matrix44 m = SampleMatrix();
    const Vector3 v{1, 2, 3};
    Vector3 p;
    // (1,2,3) gives 1*(0,1,0) + 2*(-2,0,0) + 3*(0,0,3) + (10,20,30) = (6, 21, 39).
    p.SetTransformedPoint(&v, &m);
    ExpectNear({6, 21, 39}, p, 0);  // column 3 plays no part
}

// The 3x3 cross matrix of v maps a row vector u to u x v. The 4x4 form maps u to v x u, the
// opposite order, and passes w = 1 through.
TEST(MathVector3, CrossMatricesMultiplyAsCrossProducts)
{
    const Vector3 v{2, -3, 5};
    const Vector3 u{-1, 4, 0.5f};
    Matrix33 m33;
    v.CrossMatrix33(&m33);
    Vector3 r, uxv, vxu;
    r.SetTransformed(&u, &m33);
    Vector3::Cross3(&u, &v, &uxv);
    ExpectNear(uxv, r);

    Matrix44 m44;
    v.CrossMatrix44(&m44);
    const Vector4 u4{u.x, u.y, u.z, 1};
    Vector4 r4;
    Vector4::Transform(&u4, &m44, &r4);
    Vector3::Cross3(&v, &u, &vxu);
    ExpectNear({vxu.x, vxu.y, vxu.z, 1}, r4);
}

TEST(MathPointSegmentDistance, ClampsToTheEndsAndReportsTheFoot)
{
    struct Case {
        const char* name;
        Vector3 p, a, b;
        float distance;
        bool within;
    };
    // When the foot lies outside the segment, the distance is to the nearer end, e.g. (-3,4,0) to
    // (0,0,0) is 5 and (7,0,4) to (4,0,0) is 5. The return value reports whether the foot lies on
    // the segment, ends included. A zero-length segment always reports false.
    const Case cases[] = {
        {"foot inside", {1, 2, 0}, {0, 0, 0}, {4, 0, 0}, 2, true},
        {"foot on an end", {4, 3, 0}, {0, 0, 0}, {4, 0, 0}, 3, true},
        {"before the start", {-3, 4, 0}, {0, 0, 0}, {4, 0, 0}, 5, false},
        {"past the end", {7, 0, 4}, {0, 0, 0}, {4, 0, 0}, 5, false},
        {"on the segment", {0, 1, 1}, {0, 0, 0}, {0, 2, 2}, 0, true},
        {"zero-length segment", {1, 2, 2}, {0, 0, 0}, {0, 0, 0}, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting at -1 shows that the distance is written in every case.
        float distance = -1;
        EXPECT_EQ(ZK::Math::PointSegmentDistance(&c.p, &c.a, &c.b, &distance), c.within);
        EXPECT_NEAR(distance, c.distance, 1e-6f);
    }
}

TEST(MathVector2, InPlaceArithmeticAndDot)
{
    // (1,2) + (3,4) - (1,1) = (3,5), doubled gives (6,10), and quartered gives (1.5, 2.5). The dot
    // with (2,1) is then 3 + 2.5 = 5.5.
    ZK::Math::Vector2 v{1, 2};
    v += {3, 4};
    v -= {1, 1};
    v *= 2.0f;
    EXPECT_EQ(v.x, 6.0f);
    EXPECT_EQ(v.y, 10.0f);
    v /= 4.0f;  // times the reciprocal
    EXPECT_EQ(v.x, 1.5f);
    EXPECT_EQ(v.Dot({2, 1}), 5.5f);
}

TEST(MathVector3, ValueOperationsAndMeasures)
{
    Vector3 a;
    a.Set(3, 4, 12);
    const Vector3 b{1, 1, 1};
    Vector3 r;
    Vector3::Add(&a, &b, &r);
    ExpectNear({4, 5, 13}, r, 0);
    Vector3::Mul(&a, 2, &r);
    ExpectNear({6, 8, 24}, r, 0);
    // (6,8,24) + (1,1,1) - (2,2,2) = (5,7,23).
    r += b;
    r -= Vector3{2, 2, 2};
    ExpectNear({5, 7, 23}, r, 0);
    r.Scale(0.5f);
    ExpectNear({2.5f, 3.5f, 11.5f}, r, 0);
    EXPECT_EQ(a.Dot(b), 19.0f);
    EXPECT_EQ(ZK::Math::Dot(a, b), 19.0f);
    EXPECT_EQ(a.LengthSquared(), 169.0f);
    EXPECT_EQ(ZK::Math::Length(a), 13.0f);
    EXPECT_EQ(ZK::Math::DistanceSquared(a, b), 4.0f + 9.0f + 121.0f);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_FALSE((a != Vector3{3, 4, 12}));
    EXPECT_TRUE((a != Vector3{3, 4, 12.5f}));
}

TEST(MathVector3, DivMultipliesByTheReciprocal)
{
    // 5 / 3 and 5 x (1 / 3) differ in the last bit; Div gives the latter.
    const Vector3 v{5, 11, 13};
    Vector3 r;
    Vector3::Div(&v, 3.0f, &r);
    const float third = 1.0f / 3.0f;
    EXPECT_EQ(r.x, 5.0f * third);
    EXPECT_NE(r.x, 5.0f / 3.0f);
    EXPECT_EQ(r.y, 11.0f * third);
}

TEST(MathVector4, PointsLengthsCrossAndPlanes)
{
    Vector4 p;
    p.SetPoint();
    ExpectNear({0, 0, 0, 1}, p, 0);
    p.SetPoint({1, 2, 3});
    ExpectNear({1, 2, 3, 1}, p, 0);
    p.SetPoint({1, 2, 3}, 5);
    ExpectNear({1, 2, 3, 5}, p, 0);
    p.Set(1, 2, 2, 4);
    // The length covers all four components: sqrt(1 + 4 + 4 + 16) = 5.
    EXPECT_EQ(p.Length(), 5.0f);
    p += Vector4{1, 1, 1, 1};
    p -= Vector4{2, 2, 2, 2};
    ExpectNear({0, 1, 1, 3}, p, 0);

    Vector4 n;
    const Vector4 v{0, 3, 0, 4};
    Vector4::Normalize(&v, &n);
    ExpectNear({0, 0.6f, 0, 0.8f}, n);
    const Vector4 zero{0, 0, 0, 0};
    Vector4::Normalize(&zero, &n);  // no guard
    EXPECT_FALSE(std::isfinite(n.x));

    Vector4 c{1, 0, 0, 7};
    const Vector4 y{0, 1, 0, -3};
    // The w of the first input, 7, is kept, not that of the second. The output aliases the first
    // input.
    Vector4::CrossKeepW(&c, &y, &c);  // may alias
    ExpectNear({0, 0, 1, 7}, c, 0);

    const Vector4 plane{0, 1, 0, -10};  // y = 10
    const Vector3 above{5, 12, -3};
    // The plane value is the dot of the normal with the point plus w: 12 - 10 = 2.
    EXPECT_EQ(Vector4::PlaneDistance(&plane, &above), 2.0f);
}
