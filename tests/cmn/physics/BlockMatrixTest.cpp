// The sparse 3x3-block matrix: its symmetric product, the Jacobi
// preconditioner, the implicit-system form and the conjugate-gradient solver.
#include "PhysicsExpect.h"

#include "cmn/physics/BlockMatrix.h"

using namespace Physics;
using PhysicsTest::ExpectNear;

namespace {

// A symmetric positive definite system over three block rows: two coupled
// bodies and a free one.
void FillSpringSystem(BlockMatrix& a)
{
    a.AddEntry(0, 0)->block = Matrix3::FromNine(4, 1, 0, 1, 3, 0, 0, 0, 2);
    a.AddEntry(1, 1)->block = Matrix3::Diagonal(5, 4, 3);
    a.AddEntry(2, 2)->block = Matrix3::Diagonal(1, 2, 6);
    // Only the upper block (0, 1) is stored. Multiply also applies its transpose to row 1, which
    // keeps the product symmetric.
    a.AddEntry(0, 1)->block = Matrix3::FromNine(-1, 0, 0.5f, 0, -1, 0, 0, 0.25f, -1);
}

}  // namespace

TEST(PhysicsBlockMatrix, AnUpperEntryActsOnBothRows)
{
    BlockMatrix a(3, 8);
    FillSpringSystem(a);
    // Adding an existing position returns the entry already there, so the count stays at 4.
    EXPECT_EQ(a.AddEntry(0, 1), a.FindEntry(0, 1));
    EXPECT_EQ(4, a.EntryCount());
    EXPECT_EQ(nullptr, a.FindEntry(1, 2));

    const Vector4 x[3] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    Vector4 y[3];
    a.Multiply(x, y);
    // Row 0: diag(0) x0 + B01 x1; row 1: B01^T x0 + diag(1) x1.
    ExpectNear(Vector4{4 + 0, 1 - 1, 0 + 0.25f, 0}, y[0]);
    ExpectNear(Vector4{-1 + 0, 0 + 4, 0.5f + 0, 0}, y[1]);
    // Row 2 has only its diagonal block, so the third unit vector picks out that block's 6.
    ExpectNear(Vector4{0, 0, 6, 0}, y[2]);
}

TEST(PhysicsBlockMatrix, JacobiPreconditionerKeepsComponentsWithoutADiagonal)
{
    BlockMatrix a(2, 4);
    a.AddEntry(0, 0)->block = Matrix3::Diagonal(2, 0, 4);
    const Vector4 r[2] = {{2, 3, 2, 0}, {5, 6, 7, 0}};
    Vector4 z[2];
    // In row 0 the zero diagonal component passes r through unchanged (3 stays 3), while 2 / 2 = 1
    // and 2 / 4 = 0.5. Row 1 has no diagonal block, so all of it is copied.
    a.Precondition(r, z);
    ExpectNear(Vector4{1, 3, 0.5f, 0}, z[0]);
    ExpectNear(r[1], z[1]);
}

TEST(PhysicsBlockMatrix, ScaleAddAndImplicitForm)
{
    BlockMatrix a(3, 8), b(3, 8);
    FillSpringSystem(a);
    b.AddEntry(1, 2)->block = Matrix3::Identity();
    b.AddEntry(0, 0)->block = Matrix3::Identity();
    // The (0, 0) blocks are summed and (1, 2) is added as a new entry, giving 5 entries.
    a.AddMatrix(b);
    EXPECT_EQ(5, a.EntryCount());
    ExpectNear(Matrix3::FromNine(5, 1, 0, 1, 4, 0, 0, 0, 3), a.FindEntry(0, 0)->block);
    a.Scale(2.0f);
    // With 0.5, every block is negated and the diagonal blocks also get 2 added along their
    // diagonal. The scaled (0, 0) entry 10 becomes 2 - 10 = -8, and the off-diagonal 2I at (1, 2)
    // becomes -2I.
    a.MakeImplicitSystem(0.5f);
    ExpectNear(Matrix3::FromNine(2 - 10, -2, 0, -2, 2 - 8, 0, 0, 0, 2 - 6), a.FindEntry(0, 0)->block);
    ExpectNear(Scale(Matrix3::Identity(), -2.0f), a.FindEntry(1, 2)->block);
    // Clear zeroes the blocks but keeps the entries, so FindEntry still finds (1, 2).
    a.Clear();
    ExpectNear(Matrix3{}, a.FindEntry(1, 2)->block, 0);
}

TEST(PhysicsBlockMatrix, ConjugateGradientsSolveFromAGuessAndFromZero)
{
    BlockMatrix a(3, 8);
    FillSpringSystem(a);
    const Vector4 expected[3] = {{1, -2, 0.5f, 0}, {3, 0, -1, 0}, {0.25f, 2, -4, 0}};
    Vector4 b[3];
    // Building b from a known x gives the solver an exact answer to reach.
    a.Multiply(expected, b);

    Vector4 x[3] = {{9, 9, 9, 0}, {-9, 0, 0, 0}, {1, 1, 1, 0}};
    std::int32_t iterations = 0;
    float ratio = 1.0f;
    a.SolvePCG(b, x, 1e-12f, 50, &iterations, &ratio);
    EXPECT_GT(iterations, 0);
    EXPECT_LE(iterations, 50);
    for (int i = 0; i < 3; ++i) ExpectNear(expected[i], x[i], 1e-4f);

    // The previous result in x is ignored, and the solve starts again from zero.
    a.SolvePCGFromZero(b, x, 1e-12f, 50, &iterations, &ratio);
    for (int i = 0; i < 3; ++i) ExpectNear(expected[i], x[i], 1e-4f);

    // The limit ends the iterations before the tolerance is met.
    a.SolvePCGFromZero(b, x, 0.0f, 1, &iterations, &ratio);
    EXPECT_EQ(1, iterations);
    EXPECT_GT(ratio, 0.0f);
}
