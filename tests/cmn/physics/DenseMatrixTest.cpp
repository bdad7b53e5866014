// The general vectors and matrices and their dense solver.
#include "cmn/physics/DenseMatrix.h"

#include <gtest/gtest.h>

using Physics::Matrix;
using Physics::Vector;

namespace {

// Fills the matrix row by row. The list must hold at least Rows() * Columns() values, because the
// iterator is never checked against its end.
void FillDenseMatrix(Matrix& m, std::initializer_list<float> values)
{
    auto it = values.begin();
    for (std::int32_t r = 0; r < m.Rows(); ++r)
        for (std::int32_t c = 0; c < m.Columns(); ++c) m.At(r, c) = *it++;
}

}  // namespace

TEST(PhysicsDenseMatrix, ProductsTransposeAndRowOperations)
{
    Matrix a(2, 3), b(3, 2), ab(2, 2), at(3, 2);
    FillDenseMatrix(a, {1, 2, 3, 4, 5, 6});
    FillDenseMatrix(b, {1, 0, 0, 1, 2, -1});
    Matrix::Multiply(a, b, &ab);
    // For example, row (1, 2, 3) times the first column (1, 0, 2) gives 1 + 0 + 6 = 7.
    EXPECT_FLOAT_EQ(7, ab.At(0, 0));
    EXPECT_FLOAT_EQ(-1, ab.At(0, 1));
    EXPECT_FLOAT_EQ(16, ab.At(1, 0));
    EXPECT_FLOAT_EQ(-1, ab.At(1, 1));
    Matrix::Transpose(a, &at);
    EXPECT_FLOAT_EQ(6, at.At(2, 1));

    Vector v(3), column(2), row(3), w(2);
    v[0] = 1, v[1] = -1, v[2] = 2;
    // a * v gives 1 - 2 + 6 = 5 and 4 - 5 + 12 = 11. Below, w * a gives 1 + 8 = 9 and 3 + 12 = 15.
    Matrix::Transform(a, v, &column);
    EXPECT_FLOAT_EQ(5, column[0]);
    EXPECT_FLOAT_EQ(11, column[1]);
    w[0] = 1, w[1] = 2;
    Matrix::Transform(w, a, &row);
    EXPECT_FLOAT_EQ(9, row[0]);
    EXPECT_FLOAT_EQ(15, row[2]);

    // The target row comes first: row 1 becomes (4, 5, 6) - 4 * (1, 2, 3) = (0, -3, -6). Then row
    // 0 is doubled to (2, 4, 6), and after the swap row 0 is (0, -3, -6).
    a.AddRowMultiple(1, 0, -4.0f);
    a.ScaleRow(0, 2.0f);
    EXPECT_FLOAT_EQ(2, a.At(0, 0));
    EXPECT_FLOAT_EQ(-3, a.At(1, 1));
    a.SwapRows(0, 1);
    EXPECT_FLOAT_EQ(-6, a.At(0, 2));
    a.Negate();
    EXPECT_FLOAT_EQ(6, a.At(0, 2));
}

TEST(PhysicsDenseMatrix, SolvePivotsOnTheLargestElementAndLeavesItsInputs)
{
    // The first pivot is 0, so solving needs a row exchange.
    Matrix a(3, 3);
    FillDenseMatrix(a, {0, 2, 1, 1, 1, 1, 4, -1, 2});
    Vector b(3), x(3);
    b[0] = 2 * -1 + 3, b[1] = 2 - 1 + 3, b[2] = 8 + 1 + 6;  // x = (2, -1, 3)
    // Solve returns 0 on success. The unchanged a(0, 0) and b[0] show that the pivoting worked on
    // copies of the inputs.
    ASSERT_EQ(0, Matrix::Solve(&x, a, b));
    EXPECT_NEAR(2, x[0], 1e-5f);
    EXPECT_NEAR(-1, x[1], 1e-5f);
    EXPECT_NEAR(3, x[2], 1e-5f);
    EXPECT_EQ(0, a.At(0, 0));
    EXPECT_EQ(1, b[0]);
}

TEST(PhysicsDenseMatrix, SolveOfAMatrixWithAZeroColumnReportsSingular)
{
    Matrix a(3, 3);
    FillDenseMatrix(a, {1, 0, 2, 3, 0, 1, 4, 0, 5});
    Vector b(3), x(3);
    b[0] = b[1] = b[2] = 1;
    // The middle column is all zeros, so no pivot can be found and Solve returns -1.
    EXPECT_EQ(-1, Matrix::Solve(&x, a, b));
}

TEST(PhysicsDenseVector, ElementWiseOperations)
{
    Vector a(5), b(5);
    for (int i = 0; i < 5; ++i) a[i] = static_cast<float>(i), b[i] = 1.0f;
    a.Add(b);
    a.Scale(2.0f);
    a.Sub(b);
    a.Negate();
    // Each element goes i, i + 1, 2i + 2, 2i + 1 and then -(2i + 1). The dot product with ones is
    // -(1 + 3 + 5 + 7 + 9) = -25.
    EXPECT_FLOAT_EQ(-1, a[0]);
    EXPECT_FLOAT_EQ(-9, a[4]);
    EXPECT_FLOAT_EQ(-25, a.Dot(b));
}
