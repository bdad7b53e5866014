// The physics library's 3x3 operations: inversion, products, solving,
// orthonormalisation and the conversions to quaternions and 4x4 transforms.
#include "PhysicsExpect.h"

#include "cmn/core/math/Matrix.h"

using namespace Physics;
using PhysicsTest::ExpectNear;
using PhysicsTest::RotationMatrix;

namespace {

// Rows (2, -1, 0.5), (1, 3, -2), (0.25, 4, 1): neither symmetric nor singular.
const Matrix3 kGeneral = Matrix3::FromNine(2, -1, 0.5f, 1, 3, -2, 0.25f, 4, 1);

}  // namespace

TEST(PhysicsMatrix3, InverseUndoesTheMatrixAndASingularOneGivesTheIdentity)
{
    Matrix3 inv;
    ASSERT_TRUE(Inverse(kGeneral, &inv));
    ExpectNear(Matrix3::Identity(), Multiply(kGeneral, inv));
    ExpectNear(Matrix3::Identity(), Multiply(inv, kGeneral));
    // Cofactor expansion along row 0: 2 * 11 + 1 * 1.5 + 0.5 * 3.25 = 25.125.
    EXPECT_FLOAT_EQ(2 * (3 + 8) + 1 * (1 + 0.5f) + 0.5f * (4 - 0.75f), Determinant(kGeneral));

    // Row 1 is twice row 0, so the determinant is 0; Inverse then returns false and writes the
    // exact identity.
    const Matrix3 singular = Matrix3::FromNine(1, 2, 3, 2, 4, 6, 0, 1, 1);
    EXPECT_FLOAT_EQ(0.0f, Determinant(singular));
    EXPECT_FALSE(Inverse(singular, &inv));
    ExpectNear(Matrix3::Identity(), inv, 0);
}

TEST(PhysicsMatrix3, RowAndColumnProductsAreTransposesAndKeepTheFourthComponent)
{
    const Vector4 v{1, -2, 3, 7};
    // Transform multiplies v as a row vector, which matches the transposed matrix times v as a
    // column; w = 7 passes through unchanged.
    const Vector4 row = Transform(v, kGeneral);
    const Vector4 column = TransformColumn(Transpose(kGeneral), v);
    ExpectNear(row, column);
    EXPECT_EQ(7.0f, row.w);
    // Row 0 of a x b is row 0 of a times b.
    const Matrix3 b = RotationMatrix({0, 0, 1}, 0.7f);
    ExpectNear(Transform(kGeneral.row[0], b), Multiply(kGeneral, b).row[0]);
}

TEST(PhysicsMatrix3, ElementWiseOperationsAndTolerantEquality)
{
    const Matrix3 doubled = Add(kGeneral, kGeneral);
    ExpectNear(Scale(kGeneral, 2.0f), doubled, 0);
    ExpectNear(Matrix3{}, Sub(doubled, Scale(kGeneral, 2.0f)), 0);
    Matrix3 nudged = kGeneral;
    nudged.row[2].y += 0.009f;
    // A change of 0.009 still counts as equal and 0.011 does not, so the default tolerance lies
    // between them.
    EXPECT_TRUE(EqualWithin(kGeneral, nudged));
    nudged.row[2].y += 0.002f;
    EXPECT_FALSE(EqualWithin(kGeneral, nudged));
}

TEST(PhysicsMatrix3, SkewMatrixTimesAVectorIsTheCrossProduct)
{
    const Vector4 v{0.5f, -1, 2, 0}, w{3, 1, -1, 0};
    ExpectNear(Cross(v, w), TransformColumn(Skew(v), w));
}

TEST(PhysicsMatrix3, SolveFactorsInPlaceAndRefusesAZeroPivot)
{
    const Vector4 x{1, -2, 0.5f, 0};
    // b is built from a known x so that Solve can be checked against x.
    const Vector4 b = TransformColumn(kGeneral, x);
    Matrix3 a = kGeneral;
    Vector4 solved{};
    ASSERT_TRUE(Solve(a, b, &solved));
    ExpectNear(x, solved, 1e-4f);
    // The unit lower factor times the upper factor gives the matrix back.
    const Matrix3 lower = Matrix3::FromNine(1, 0, 0, a.At(1, 0), 1, 0, a.At(2, 0), a.At(2, 1), 1);
    const Matrix3 upper = Matrix3::FromNine(a.At(0, 0), a.At(0, 1), a.At(0, 2), 0, a.At(1, 1), a.At(1, 2), 0, 0,
                                            a.At(2, 2));
    ExpectNear(kGeneral, Multiply(lower, upper), 1e-5f);

    // The matrix is invertible but has zero at (0, 0); Solve gives up rather than swap rows, and
    // leaves the output untouched.
    Matrix3 noPivot = Matrix3::FromNine(0, 1, 0, 1, 0, 0, 0, 0, 1);
    const Vector4 untouched{9, 9, 9, 9};
    solved = untouched;
    EXPECT_FALSE(Solve(noPivot, b, &solved));
    ExpectNear(untouched, solved, 0);
}

TEST(PhysicsMatrix3, OrthonormalisingMakesUnitRowsAndGramSchmidtAFrame)
{
    Matrix3 m = Matrix3::FromNine(3, 0, 4, 0, 2, 0, 1, 1, 1);
    OrthonormalizeRows(m);
    for (const Vector4& r : m.row) EXPECT_NEAR(1.0f, Length3(r), 1e-6f);
    // Row (3, 0, 4) has length 5, giving (0.6, 0, 0.8).
    ExpectNear(Vector4{0.6f, 0, 0.8f, 0}, m.row[0]);

    Matrix3 skewed = Matrix3::FromNine(2, 0, 0, 1, 1, 0, 5, 5, 5);
    // Row 0 (2, 0, 0) becomes x; row 1 (1, 1, 0) minus its x part becomes y; row 2 (5, 5, 5) minus
    // both becomes z: the identity.
    GramSchmidt(skewed);
    ExpectNear(Matrix3::Identity(), skewed);

    // A zero first row stays zero; the other steps still run where they can.
    Matrix3 degenerate = Matrix3::FromNine(0, 0, 0, 0, 1, 0, 0, 0, 1);
    GramSchmidt(degenerate);
    ExpectNear(Matrix3{}, degenerate);
}

TEST(PhysicsMatrix3, QuaternionConversionTakesEachBranch)
{
    struct Case {
        const char* name;
        Matrix3 m;
        Quaternion expected;
    };
    // Quaternions are (x, y, z, w). Each half turn has trace -1 and its largest diagonal element
    // on a different axis, so each goes down a different branch.
    const Case cases[] = {
        {"identity", Matrix3::Identity(), {0, 0, 0, 1}},
        {"half turn about x (trace -1)", Matrix3::Diagonal(1, -1, -1), {1, 0, 0, 0}},
        {"half turn about y", Matrix3::Diagonal(-1, 1, -1), {0, 1, 0, 0}},
        {"half turn about z", Matrix3::Diagonal(-1, -1, 1), {0, 0, 1, 0}},
        {"quarter turn about z", RotationMatrix({0, 0, 1}, MathTest::kHalfPi), MathTest::AxisAngle({0, 0, 1}, MathTest::kHalfPi)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNear(c.expected, Matrix3ToQuaternion(c.m));
        // The conversion back must give the matrix again.
        ExpectNear(c.m, QuaternionToMatrix3(c.expected));
    }
}

TEST(PhysicsMatrix3, TransformsDecomposeComposeAndInterpolate)
{
    const Matrix3 rotation = RotationMatrix({0.6f, 0.8f, 0}, 1.1f);
    const Vector4 scale{2, 0.5f, 3, 0}, translation{1, -2, 4, 1};
    Matrix44 a;
    ComposeTransform(rotation, scale, translation, &a);
    Matrix3 r;
    Vector4 s, t;
    DecomposeTransform(a, &r, &s, &t);
    ExpectNear(rotation, r);
    ExpectNear(scale, s);
    ExpectNear(translation, t);

    Matrix44 b;
    ComposeTransform(RotationMatrix({0.6f, 0.8f, 0}, 0.1f), Vector4{4, 0.5f, 1, 0}, Vector4{3, 0, 0, 1}, &b);
    Matrix44 out;
    // Fractions 0 and 1 must give the end transforms themselves.
    InterpolateTransform(&out, a, b, 0.0f);
    MathTest::ExpectNear(a, out, 1e-5f);
    InterpolateTransform(&out, a, b, 1.0f);
    MathTest::ExpectNear(b, out, 1e-5f);
    InterpolateTransform(&out, a, b, 0.5f);
    Matrix44 middle;
    // At 0.5 every part is halved: angle (1.1 + 0.1) / 2 = 0.6 about the shared axis, scale (3,
    // 0.5, 2), translation (2, -1, 2).
    ComposeTransform(RotationMatrix({0.6f, 0.8f, 0}, 0.6f), Vector4{3, 0.5f, 2, 0}, Vector4{2, -1, 2, 1}, &middle);
    MathTest::ExpectNear(middle, out, 1e-5f);

    Matrix44 rigidA, rigidB;
    ComposeTransform(RotationMatrix({0, 1, 0}, 0.2f), Vector4{1, 1, 1, 0}, Vector4{0, 0, 0, 1}, &rigidA);
    ComposeTransform(RotationMatrix({0, 1, 0}, 1.0f), Vector4{1, 1, 1, 0}, Vector4{2, 4, 6, 1}, &rigidB);
    // At 0.25: angle 0.2 + 0.25 * 0.8 = 0.4 and translation 0.25 * (2, 4, 6) = (0.5, 1, 1.5).
    InterpolateRigidTransform(&out, rigidA, rigidB, 0.25f);
    ComposeTransform(RotationMatrix({0, 1, 0}, 0.4f), Vector4{1, 1, 1, 0}, Vector4{0.5f, 1, 1.5f, 1}, &middle);
    MathTest::ExpectNear(middle, out, 1e-5f);
}
