// Quaternion operations: the Hamilton product and its order, rotation of
// vectors, conversion to matrices and axis-angle, and interpolation.
#include "MathExpect.h"

#include <cmath>

using namespace MathTest;

namespace {

const Vector3 kZ{0, 0, 1};

// Unit quaternions of assorted rotations.
const Quaternion kRotations[] = {
    {0, 0, 0, 1},
    AxisAngle({1, 0, 0}, 0.5f),
    AxisAngle({0, 0.6f, -0.8f}, 2.5f),
    AxisAngle({0.48f, 0.6f, 0.64f}, -1.3f),
    AxisAngle({0, 1, 0}, 3.1415927f),
};

Matrix33 RotationOf(const Quaternion& q)
{
    Matrix33 m;
    Quaternion::ToMatrix33(&q, &m);
    return m;
}

// The rotation of q and of -q is the same; compare quaternions up to sign.
void ExpectSameRotation(const Quaternion& expected, const Quaternion& actual)
{
    ExpectNear(RotationOf(expected), RotationOf(actual));
}

}  // namespace

// The component order is x, y, z, w, with w last: the identity is {0, 0, 0, 1} and i i lands on w
// = -1. In the general case, w = 4*8 - (1*5 + 2*6 + 3*7) = -6, and the vector part 4*(5,6,7) +
// 8*(1,2,3) + (2,3,4)x... resolves through a_w*b_v + b_w*a_v + a_v x b_v = (20,24,28) + (8,16,24)
// + (-4,8,-4) = (24, 48, 48).
TEST(MathQuaternion, MultiplyIsTheHamiltonProductAndMayAlias)
{
    struct Case {
        const char* name;
        Quaternion a, b, expected;
    };
    const Case cases[] = {
        {"i j = k", {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}},
        {"j i = -k", {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, -1, 0}},
        {"k i = j", {0, 0, 1, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}},
        {"i i = -1", {1, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, -1}},
        {"general", {1, 2, 3, 4}, {5, 6, 7, 8}, {24, 48, 48, -6}},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE labels any failure inside this iteration with the case name.
        SCOPED_TRACE(c.name);
        ExpectAliasSafe(Quaternion::Multiply, c.a, c.b, c.expected);
    }
}

// Vectors are rows multiplied on the left of the matrix, so the matrix product Mb then Ma turns a
// vector by b first. A quaternion product a b must therefore turn by b, the right factor, before
// a.
TEST(MathQuaternion, ProductRotatesByTheRightFactorFirst)
{
    const Quaternion a = kRotations[2], b = kRotations[3];
    Quaternion ab;
    Quaternion::Multiply(&a, &b, &ab);
    ExpectNear(Product(RotationOf(b), RotationOf(a)), RotationOf(ab));
}

// The axis index passed to AxisRotation is 0 for x, 1 for y and 2 for z, matching the axes given
// to AxisAngle.
TEST(MathQuaternion, MatrixMatchesTheAxisRotations)
{
    ExpectNear(AxisRotation(0, 0.5f), RotationOf(kRotations[1]));
    ExpectNear(AxisRotation(2, kHalfPi), RotationOf(AxisAngle(kZ, kHalfPi)));
    ExpectNear(AxisRotation(1, -0.7f), RotationOf(AxisAngle({0, 1, 0}, -0.7f)));

    Matrix44 m;
    Quaternion::ToMatrix44(&kRotations[3], &m);
    // A tolerance of 0 requires the 4x4 form to carry bit for bit the same rotation entries as the
    // 3x3 form. The fourth row must be exactly (0, 0, 0, 1), and column 3 must be exactly zero
    // above it.
    ExpectNear(RotationOf(kRotations[3]), Block(m), 0);
    ExpectNear({0, 0, 0, 1}, Vector4{m.m[3][0], m.m[3][1], m.m[3][2], m.m[3][3]}, 0);
    EXPECT_EQ(m.m[0][3], 0);
    EXPECT_EQ(m.m[1][3], 0);
    EXPECT_EQ(m.m[2][3], 0);
}

// RotateVector and Rotate are both checked against the matrix for every sample rotation and
// vector. Each is also run with its output aliasing its input.
TEST(MathQuaternion, RotateAndRotateVectorMatchTheMatrix)
{
    const Vector3 vectors[] = {{1, 0, 0}, {0, -2, 0.5f}, {3, 4, -5}};
    for (const Quaternion& q : kRotations) {
        for (const Vector3& v : vectors) {
            Vector3 byMatrix, rotated, viaProducts;
            const Matrix33 m = RotationOf(q);
            // SetTransformed multiplies the row vector v by m.
            byMatrix.SetTransformed(&v, &m);
            Quaternion::RotateVector(&q, &v, &rotated);
            ExpectNear(byMatrix, rotated);
            // Rotate takes its output first, while RotateVector takes it last; mixing up the
            // orders swaps the roles of the arguments.
            Quaternion::Rotate(&viaProducts, &q, &v);
            ExpectNear(byMatrix, viaProducts);

            Vector3 inPlace = v;
            Quaternion::RotateVector(&q, &inPlace, &inPlace);
            // A tolerance of 0 means writing into the input must not change a single bit of the
            // result.
            ExpectNear(rotated, inPlace, 0);
            inPlace = v;
            Quaternion::Rotate(&inPlace, &q, &inPlace);
            ExpectNear(viaProducts, inPlace, 0);
        }
        Vector3 yAxis;
        // GetYAxis must equal row 1 of the matrix, which is the image of the y axis under the
        // row-vector convention.
        Quaternion::GetYAxis(&q, &yAxis);
        const Matrix33 m = RotationOf(q);
        ExpectNear({m.m[1][0], m.m[1][1], m.m[1][2]}, yAxis);
    }
    Vector3 turned;
    const Quaternion quarterZ = AxisAngle(kZ, kHalfPi);
    const Vector3 x{1, 0, 0};
    // A positive quarter turn about z takes x to y, the right-handed sense.
    Quaternion::RotateVector(&quarterZ, &x, &turned);
    ExpectNear({0, 1, 0}, turned);
}

TEST(MathQuaternion, FromEulerTurnsAboutXThenYThenZ)
{
    const Vector3 angles[] = {{0, 0, kHalfPi}, {0.3f, -0.4f, 1.2f}, {-2.0f, 1.0f, 0.25f}};
    for (const Vector3& a : angles) {
        Quaternion q;
        Quaternion::FromEuler(&a, &q);
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1, 1e-6f);
        // With row vectors, v Rx Ry Rz turns about x first, then about y, then about z.
        const Matrix33 expected = Product(Product(AxisRotation(0, a.x), AxisRotation(1, a.y)), AxisRotation(2, a.z));
        ExpectNear(expected, RotationOf(q));
        Matrix44 m;
        // Matrix44::FromEuler must follow the same order as the quaternion form.
        Matrix44::FromEuler(&a, &m);
        ExpectNear(expected, Block(m));
    }
    Quaternion q;
    Quaternion::FromEuler(&angles[0], &q);
    // This compares components, not rotations, so a pure z angle must give the quaternion with
    // positive w, not its negation.
    ExpectNear(AxisAngle(kZ, kHalfPi), q);
}

TEST(MathQuaternion, ToAxisAngleAndNormalize)
{
    const Vector3 axis{0.6f, 0, -0.8f};
    const Quaternion q = AxisAngle(axis, 1.0f);
    Vector3 outAxis;
    float angle;
    Quaternion::ToAxisAngle(&q, &outAxis, &angle);
    EXPECT_NEAR(angle, 1.0f, 1e-5f);
    ExpectNear(axis, outAxis);

    // The length of (1, 2, 2, 4) is sqrt(1 + 4 + 4 + 16) = 5, so each component is divided by 5.
    // Here the output also aliases the input.
    Quaternion n{1, 2, 2, 4};
    Quaternion::Normalize(&n, &n);
    ExpectNear({0.2f, 0.4f, 0.4f, 0.8f}, n);
}

// The expected values are a + t(b' - a) at t = 0.25, where b' is b or -b. For example, in the
// negative-dot case b' = (0, 0, -1, 1), giving (0, 0, -0.25, 1). A zero dot flips b too, so only a
// dot above zero keeps it.
TEST(MathQuaternion, LerpShortestFlipsTheTargetUnlessTheDotIsPositive)
{
    struct Case {
        const char* name;
        Quaternion a, b;
        Quaternion expected;  // at t = 0.25
    };
    const Case cases[] = {
        {"positive dot", {0, 0, 0, 1}, {0, 0, 1, 1}, {0, 0, 0.25f, 1}},
        {"negative dot", {0, 0, 0, 1}, {0, 0, 1, -1}, {0, 0, -0.25f, 1}},
        {"zero dot takes the flipped target", {0, 0, 0, 1}, {1, 0, 0, 0}, {-0.25f, 0, 0, 0.75f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Quaternion r;
        Quaternion::LerpShortest(&c.a, &c.b, 0.25f, &r);
        // The tight tolerance holds because LerpShortest does not normalise; w stays exactly 1 in
        // the first two cases.
        ExpectNear(c.expected, r, 1e-7f);
        Quaternion n, expected;
        Quaternion::Nlerp(&c.a, &c.b, 0.25f, &n);
        // Nlerp must equal the normalised LerpShortest, including the flip at a zero dot.
        Quaternion::Normalize(&c.expected, &expected);
        ExpectNear(expected, n, 1e-6f);
    }
}

TEST(MathQuaternion, SlerpFollowsTheShorterArc)
{
    const Quaternion identity{0, 0, 0, 1};
    const Quaternion quarter = AxisAngle(kZ, kHalfPi);
    // The dot of farSide with the identity is -cos(pi/4).
    const Quaternion farSide{-quarter.x, -quarter.y, -quarter.z, -quarter.w};  // same rotation, negative dot
    struct Case {
        const char* name;
        Quaternion a, b;
        float t;
        Quaternion expected;
    };
    // For the large arc, the rotation runs from -1 to 2 radians, so t = 0.2 gives -1 + 0.2 * 3 =
    // -0.4. A 0.2 radian rotation is a quaternion arc of 0.1 radians, about 5.7 degrees, and t =
    // 0.3 of it is 0.06.
    const Case cases[] = {
        {"start", identity, quarter, 0.0f, identity},
        {"end", identity, quarter, 1.0f, quarter},
        {"half way", identity, quarter, 0.5f, AxisAngle(kZ, kHalfPi / 2)},
        {"a fifth of a large arc", AxisAngle({1, 0, 0}, -1.0f), AxisAngle({1, 0, 0}, 2.0f), 0.2f,
         AxisAngle({1, 0, 0}, -0.4f)},
        {"negative dot", identity, farSide, 0.5f, AxisAngle(kZ, kHalfPi / 2)},
        // The threshold is on the quaternions' arc, half the rotation between them.
        {"arc just over 5 degrees", identity, AxisAngle(kZ, 0.2f), 0.3f, AxisAngle(kZ, 0.06f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Quaternion r;
        Quaternion::Slerp(&c.a, &c.b, c.t, &r);
        // The comparison goes through matrices because Slerp with a negative dot returns the
        // negated quaternion.
        ExpectSameRotation(c.expected, r);
        EXPECT_NEAR(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w, 1, 1e-5f);
    }
    // With a negative dot the first input is negated, so both signs flip.
    Quaternion flipped;
    Quaternion::Slerp(&identity, &farSide, 0.5f, &flipped);
    const Quaternion eighth = AxisAngle(kZ, kHalfPi / 2);
    ExpectNear({-eighth.x, -eighth.y, -eighth.z, -eighth.w}, flipped);

    Quaternion inPlace = identity;
    // The output aliases the first input.
    Quaternion::Slerp(&inPlace, &quarter, 0.5f, &inPlace);
    ExpectNear(eighth, inPlace);
}

// Rotations 0.2 and 0.28 about y differ by 0.08 radians, a quaternion arc of 0.04 radians (about
// 2.3 degrees). Below the threshold, Slerp must give bit-identical results to Nlerp.
TEST(MathQuaternion, SlerpUnderFiveDegreesIsTheNormalisedLerp)
{
    const Quaternion a = AxisAngle({0, 1, 0}, 0.2f);
    const Quaternion bs[] = {AxisAngle({0, 1, 0}, 0.2f + 0.08f), AxisAngle({0, 0.6f, 0.8f}, 0.15f)};
    for (const Quaternion& b : bs) {
        for (float t : {0.1f, 0.5f, 0.9f}) {
            Quaternion slerp, nlerp;
            Quaternion::Slerp(&a, &b, t, &slerp);
            Quaternion::Nlerp(&a, &b, t, &nlerp);
            EXPECT_EQ(slerp.x, nlerp.x);
            EXPECT_EQ(slerp.y, nlerp.y);
            EXPECT_EQ(slerp.z, nlerp.z);
            EXPECT_EQ(slerp.w, nlerp.w);
        }
    }
}

TEST(MathQuaternion, FromAxisAngleTakesTheAxisAsGiven)
{
    Quaternion q;
    const Vector3 unitY{0, 1, 0};
    Quaternion::FromAxisAngle(&unitY, -0.7f, &q);
    // A tolerance of 0 means that, for a unit axis, FromAxisAngle and the test helper agree bit
    // for bit.
    ExpectNear(AxisAngle(unitY, -0.7f), q, 0);
    const Vector3 longX{2, 0, 0};  // not normalised
    Quaternion::FromAxisAngle(&longX, kHalfPi * 2.0f, &q);
    // The axis is scaled by sin(angle / 2) without being normalised. A length-2 x axis at pi
    // therefore gives x = 2 sin(pi/2) = 2 and w = cos(pi/2).
    ExpectNear({2.0f * std::sin(kHalfPi), 0, 0, std::cos(kHalfPi)}, q);
}
