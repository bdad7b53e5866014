// Matrix operations: products and their order, builders, transposes,
// determinants and inverses, look-at, matrix to quaternion and composition.
#include "MathExpect.h"

#include <cmath>

using namespace MathTest;

namespace {

Matrix44 Make(const float (&e)[16])
{
    Matrix44 m;
    Matrix44::Set(&m, e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7], e[8], e[9], e[10], e[11], e[12], e[13], e[14],
                  e[15]);
    return m;
}

// kB scales by 2, 0.5 and -4 and translates by (3, 5, 7); kAxB is kA times kB, e.g. its first
// element is 1*2 + 4*3 = 14 and its second 2*0.5 + 4*5 = 21.
const Matrix44 kA = Make({1, 2, 3, 4, 0, 1, 0, 2, 2, 0, 1, 1, 1, 1, 1, 0});
const Matrix44 kB = Make({2, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, -4, 0, 3, 5, 7, 1});
const Matrix44 kAxB = Make({14, 21, 16, 4, 6, 10.5f, 14, 2, 7, 5, 3, 1, 2, 0.5f, -4, 0});

// The cases below rely on SetTransformedPoint treating v as a point, so the translation row of m
// is added.
Vector3 TransformPoint(const Matrix44& m, const Vector3& v)
{
    Vector3 r;
    r.SetTransformedPoint(&v, &m);
    return r;
}

Matrix44 Identity()
{
    Matrix44 m;
    Matrix44::SetIdentity(&m);
    return m;
}

}  // namespace

TEST(MathMatrix44, MulGivesTheProductWhateverTheOutput)
{
    // Covers out as a separate record, as a and as b; the squaring below then covers both inputs
    // and the output being the same record.
    ExpectAliasSafe(Matrix44::Mul, kA, kB, kAxB);

    Matrix44 square = kA, expected;
    Matrix44::Mul(&kA, &kA, &expected);
    Matrix44::Mul(&square, &square, &square);
    ExpectSame(expected, square);

    Matrix44 inPlace = kA;
    // MulInPlace returns its first argument and must leave in it the same bits as Mul with a
    // separate output.
    EXPECT_EQ(Matrix44::MulInPlace(&inPlace, &kB), &inPlace);
    ExpectSame(kAxB, inPlace);
}

TEST(MathMatrix44, ProductAppliesTheLeftMatrixFirst)
{
    const Vector3 t{1, 2, 3}, s{2, 3, 4}, p{1, 1, 1};
    // With p = (1, 1, 1), translate then scale gives (2, 3, 4) times (2, 3, 4) = (4, 9, 16), while
    // scale then translate gives (2, 3, 4) + (1, 2, 3) = (3, 5, 7).
    Matrix44 translate, scale, both;
    Matrix44::MakeTranslation(&t, &translate);
    Matrix44::MakeScale(&s, &scale);

    Matrix44::Mul(&translate, &scale, &both);
    ExpectNear({4, 9, 16}, TransformPoint(both, p), 0);  // (p + t) * s
    Matrix44::Mul(&scale, &translate, &both);
    ExpectNear({3, 5, 7}, TransformPoint(both, p), 0);  // p * s + t

    // MakeScaleTranslation must equal scale times translate bit for bit, not just closely.
    Matrix44 combined;
    Matrix44::MakeScaleTranslation(&s, &t, &combined);
    ExpectSame(both, combined);
}

TEST(MathMatrix44, BuildersAndElementWiseOperations)
{
    Matrix44 m;
    Matrix44::SetZero(&m);
    ExpectSame(Make({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), m);
    ExpectSame(Make({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}), Identity());

    const Vector3 s{2, 3, 4}, t{-1, 5, 7};
    Matrix44::MakeScaleTranslation(&s, &t, &m);
    ExpectSame(Make({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, -1, 5, 7, 1}), m);

    const Vector3 moved{9, 8, 7};
    // SetTranslation rewrites only the translation row, so m[0][0] still holds the scale 2 set
    // above.
    Matrix44::SetTranslation(&m, &moved);
    ExpectNear(moved, Matrix44::Translation(&m), 0);
    ExpectNear({9, 8, 7, 1}, Matrix44::GetTranslationRow(&m), 0);
    EXPECT_EQ(m.m[0][0], 2);

    Matrix44 sum = kA;
    EXPECT_EQ(Matrix44::AddInPlace(&sum, &kB), &sum);
    ExpectSame(Make({3, 2, 3, 4, 0, 1.5f, 0, 2, 2, 0, -3, 1, 4, 6, 8, 1}), sum);

    Matrix44 scaled;
    // Scale multiplies all sixteen elements, the last column and the translation row included.
    Matrix44::Scale(&kA, -0.5f, &scaled);
    ExpectSame(Make({-0.5f, -1, -1.5f, -2, 0, -0.5f, 0, -1, -1, 0, -0.5f, -0.5f, -0.5f, -0.5f, -0.5f, 0}), scaled);

    Matrix33 r;
    Matrix33::Set(&r, 1, 2, 3, 4, 5, 6, 7, 8, 9);
    EXPECT_EQ(r.m[1][2], 6);
    EXPECT_EQ(r.m[2][0], 7);
}

TEST(MathMatrix44, TransposesMayAlias)
{
    Matrix44 t;
    Matrix44::Transpose(&kA, &t);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_EQ(t.m[i][j], kA.m[j][i]);
    Matrix44 inPlace = kA;
    Matrix44::Transpose(&inPlace, &inPlace);
    ExpectSame(t, inPlace);

    Matrix33 m33, t33;
    Matrix33::Set(&m33, 1, 2, 3, 4, 5, 6, 7, 8, 9);
    Matrix33::Transpose(&m33, &t33);
    Matrix33::Transpose(&m33, &m33);
    ExpectNear(t33, m33, 0);
    EXPECT_EQ(t33.m[0][2], 7);
    EXPECT_EQ(t33.m[2][1], 6);
}

TEST(MathMatrix44, InverseOfRegularMatrices)
{
    struct Case {
        const char* name;
        Matrix44 m;
        float determinant;
        const Matrix44* inverse;  // null: checked through the product only
    };
    // kA has determinant 12, so its inverse is made of halves, quarters, sixths and twelfths.
    const Matrix44 inverseA = Make({-1.0f / 4, 1.0f / 4, 1.0f / 2, 1.0f / 4, -1.0f / 6, 1.0f / 2, -1.0f / 3, 5.0f / 6, 5.0f / 12, -3.0f / 4,
               -1.0f / 6, -1.0f / 12, 1.0f / 12, 1.0f / 4, 1.0f / 6, -5.0f / 12});
    // Reciprocal scales, and a translation of -(3*0.5, 5*2, 7*-0.25) = (-1.5, -10, 1.75).
    const Matrix44 inverseB = Make({0.5f, 0, 0, 0, 0, 2, 0, 0, 0, 0, -0.25f, 0, -1.5f, -10, 1.75f, 1});
    // The product's determinant is 12 * -4 = -48; its inverse is checked only by multiplying back.
    const Case cases[] = {
        {"general", kA, 12, &inverseA},
        {"scale and translation", kB, -4, &inverseB},
        {"product", kAxB, -48, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(Matrix44::Determinant(&c.m), c.determinant);
        Matrix44 inv;
        // Inverse returns the determinant as well as filling inv.
        EXPECT_FLOAT_EQ(Matrix44::Inverse(&c.m, &inv), c.determinant);
        if (c.inverse) ExpectNear(*c.inverse, inv, 1e-6f);
        Matrix44 product;
        Matrix44::Mul(&c.m, &inv, &product);
        ExpectNear(Identity(), product, 1e-5f);
    }
}

TEST(MathMatrix44, InverseOfSingularMatricesLeavesTheOutput)
{
    struct Case {
        const char* name;
        Matrix44 m;
    };
    // Each matrix has dependent rows; in the large-integer case 123 + 654 = 777, 457 + 987 = 1444,
    // 789 + 135 = 924 and 321 + 246 = 567.
    const Case cases[] = {
        {"zero row", Make({1, 2, 3, 4, 0, 0, 0, 0, 2, 0, 1, 1, 1, 1, 1, 0})},
        {"equal rows", Make({0.5f, 1.25f, -2, 3, 7, 1, 0, 2, 0.5f, 1.25f, -2, 3, 1, 1, 1, 1})},
        {"flattening scale", Make({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 4, 5, 6, 1})},
        {"row 3 = row 0 + 2 row 1", Make({1, 2, 3, 4, 0, 1, -1, 2, 2, 0, 1, 1, 1, 4, 1, 8})},
        // Products of three elements exceed a float's 24 bits.
        {"row 2 = row 0 + row 1, large integers",
         Make({123, 457, 789, 321, 654, 987, 135, 246, 777, 1444, 924, 567, 111, 222, 334, 445})},
        {"zero", Make({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Matrix44::Determinant(&c.m), 0.0f);
        // out starts as kB so the bitwise check below shows that a zero determinant leaves the
        // output untouched.
        Matrix44 out = kB;
        EXPECT_EQ(Matrix44::Inverse(&c.m, &out), 0.0f);
        ExpectSame(kB, out);
    }
}

TEST(MathMatrix44, InverseRigidUndoesARotationAndTranslation)
{
    // The axis (0.6, 0, 0.8) has length 1, as AxisAngle needs.
    const Quaternion q = AxisAngle({0.6f, 0, 0.8f}, 1.2f);
    const Vector3 t{3, -4, 5};
    Matrix44 m, rigid, general, product;
    Matrix44::ComposeRotationTranslation(&q, &t, &m);
    Matrix44::InverseRigid(&m, &rigid);
    // The general inverse must succeed and agree with the rigid one within tolerance.
    EXPECT_NE(Matrix44::Inverse(&m, &general), 0.0f);
    ExpectNear(general, rigid);
    Matrix44::Mul(&m, &rigid, &product);
    ExpectNear(Identity(), product);
    // The rigid inverse keeps the last column exactly (0, 0, 0, 1).
    EXPECT_EQ(rigid.m[0][3], 0);
    EXPECT_EQ(rigid.m[3][3], 1);

    Matrix44 inPlace = m;
    Matrix44::InverseRigid(&inPlace, &inPlace);
    ExpectSame(rigid, inPlace);
}

TEST(MathMatrix44, LookAtPutsTheEyeAtTheOriginLookingDownMinusZ)
{
    // The target lies (3, 4, 0) from the eye, 5 units away, so it lands at (0, 0, -5); with up
    // along +z, a point 2 above the eye lands at +2 on y.
    const Vector3 eye{1, 2, 3}, target{4, 6, 3}, up{0, 0, 1};
    Matrix44 view;
    Matrix44::LookAt(&eye, &target, &up, &view);
    ExpectNear({0, 0, 0}, TransformPoint(view, eye));
    ExpectNear({0, 0, -5}, TransformPoint(view, target));
    const Vector3 above{eye.x, eye.y, eye.z + 2};
    ExpectNear({0, 2, 0}, TransformPoint(view, above));
    // Rotation part orthonormal, affine columns.
    Matrix44 inverse, product;
    Matrix44::InverseRigid(&view, &inverse);
    Matrix44::Mul(&view, &inverse, &product);
    ExpectNear(Identity(), product);
    EXPECT_EQ(view.m[0][3], 0);
    EXPECT_EQ(view.m[1][3], 0);
    EXPECT_EQ(view.m[2][3], 0);
    EXPECT_EQ(view.m[3][3], 1);
}

TEST(MathMatrix44, ToQuaternionTakesTheBranchOfTheLargestDiagonal)
{
    const float h = std::sqrt(0.5f);
    // Normalises first so the matrix is a pure rotation.
    auto fromQuaternion = [](Quaternion q) {
        Quaternion::Normalize(&q, &q);
        Matrix44 m;
        Quaternion::ToMatrix44(&q, &m);
        return m;
    };
    const Quaternion ordinary = AxisAngle({0, 0.6f, 0.8f}, 2.0f);
    struct Case {
        const char* name;
        Matrix44 m;
        Quaternion expected;  // with the sign its branch gives
    };
    // A quaternion and its negation give the same matrix; the trace branch returns the one with
    // positive w, so (-0.1, 0.7, -0.1, -0.7) comes back negated.
    const Case cases[] = {
        {"identity: trace", Identity(), {0, 0, 0, 1}},
        {"ordinary: trace", fromQuaternion(ordinary), ordinary},
        {"negative w comes back positive", fromQuaternion({-0.1f, 0.7f, -0.1f, -0.7f}), {0.1f, -0.7f, 0.1f, 0.7f}},
        {"half turn about x", Make({1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}), {1, 0, 0, 0}},
        {"half turn about y", Make({-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}), {0, 1, 0, 0}},
        {"half turn about z", Make({-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}), {0, 0, 1, 0}},
        // tr of a rotation is 4 w^2, so the other branches serve only half
        // turns. Half turns about (1, -1, 0) and (0, 1, -1): equal diagonals fall to the later branch.
        {"tie of m00 and m11: y branch", Make({0, -1, 0, 0, -1, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}), {-h, h, 0, 0}},
        {"tie of m11 and m22: z branch", Make({-1, 0, 0, 0, 0, 0, -1, 0, 0, -1, 0, 0, 0, 0, 0, 1}), {0, -h, h, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Quaternion q;
        Matrix44::ToQuaternion(&c.m, &q);
        Quaternion expected;
        // Expected values are normalised before comparing, so each case need only give the right
        // direction and sign.
        Quaternion::Normalize(&c.expected, &expected);
        ExpectNear(expected, q, 1e-5f);
    }
}

TEST(MathMatrix44, ComposeScalesTheRotationRows)
{
    const Quaternion q = AxisAngle({0, 0, 1}, 1.5707964f);  // x -> y, y -> -x
    const Vector3 s{2, 3, 4}, t{10, 20, 30};
    Matrix44 m;
    // Each rotation row is multiplied by its scale component: row 0 is 2 * (0, 1, 0) and row 1 is
    // 3 * (-1, 0, 0).
    Matrix44::Compose(&s, &q, &t, &m);
    ExpectNear(Make({0, 2, 0, 0, -3, 0, 0, 0, 0, 0, 4, 0, 10, 20, 30, 1}), m);
    // Scale applies first, then the rotation, then the translation.
    ExpectNear({10 - 3, 20 + 2, 30 + 4}, TransformPoint(m, {1, 1, 1}));

    Matrix44 scaleRotation, rotationTranslation, rotation;
    // Each partial form leaves out its missing part: no translation row in the first, unit scale
    // in the second.
    Matrix44::ComposeScaleRotation(&s, &q, &scaleRotation);
    ExpectNear(Make({0, 2, 0, 0, -3, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1}), scaleRotation);
    Matrix44::ComposeRotationTranslation(&q, &t, &rotationTranslation);
    ExpectNear(Make({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1}), rotationTranslation);
    Quaternion::ToMatrix44(&q, &rotation);
    ExpectNear(Make({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}), rotation);
}

TEST(MathOrthonormalize, RebuildsAnOrthonormalFrameFromTheFirstTwoRows)
{
    // The first row is normalised to x and the second loses its x part; the third comes back as
    // (0, 0, 1, 0) whatever it held, its w of 9 included.
    Vector4 rows[3] = {{2, 0, 0, 0}, {1, 3, 0, 0}, {5, 5, 5, 9}};
    ZK::Math::Orthonormalize(rows);
    ExpectNear({1, 0, 0, 0}, rows[0]);
    ExpectNear({0, 1, 0, 0}, rows[1]);
    ExpectNear({0, 0, 1, 0}, rows[2]);

    // The third row starts all zero, yet must come back unit length and perpendicular to the other
    // two.
    Vector4 skewed[3] = {{1, 0.1f, -0.2f, 0}, {0.2f, 1, 0.1f, 0}, {0, 0, 0, 0}};
    ZK::Math::Orthonormalize(skewed);
    for (int i = 0; i < 3; ++i) {
        // Pairing each row with the next one cyclically covers all three pairs.
        EXPECT_NEAR(Vector4::Dot(&skewed[i], &skewed[i]), 1, 1e-5f) << i;
        EXPECT_NEAR(Vector4::Dot(&skewed[i], &skewed[(i + 1) % 3]), 0, 1e-5f) << i;
    }
    Vector4 z;
    Vector3::Cross(&skewed[0], &skewed[1], &z);
    ExpectNear(skewed[2], z);  // right-handed
}

TEST(MathMatrix44, AxisRotationsAndRows)
{
    Matrix44 x, y;
    // The blocks must match the reference rotations, with the fourth row and column as in the
    // identity.
    Matrix44::RotationX(0.5f, &x);
    Matrix44::RotationY(-0.7f, &y);
    ExpectNear(AxisRotation(0, 0.5f), Block(x));
    ExpectNear(AxisRotation(1, -0.7f), Block(y));
    EXPECT_EQ(x.m[3][3], 1.0f);
    EXPECT_EQ(y.m[3][0], 0.0f);
    // The forward vector turned by heading h points to (sin h, 0, cos h).
    const float h = 2.0f;
    Matrix44::RotationY(h, &y);
    const Vector4 forward{0, 0, 1, 0};
    Vector4 turned;
    Vector4::Transform(&forward, &y, &turned);
    ExpectNear({std::sin(h), 0, std::cos(h), 0}, turned);

    // Row(i) points at the first element of row i, in the const form as well.
    EXPECT_EQ(y.Row(2), &y.m[2][0]);
    EXPECT_EQ(static_cast<const Matrix44&>(y).Row(3)[3], 1.0f);

    Matrix33 identity;
    Matrix33::SetIdentity(&identity);
    ExpectNear(AxisRotation(2, 0.0f), identity, 0);
}
