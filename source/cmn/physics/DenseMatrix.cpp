// General vectors and matrices of the physics library.
#include "cmn/physics/DenseMatrix.h"

#include <cassert>
#include <cmath>

namespace Physics {

// Storage is rounded up to a multiple of four and zero-filled: n = 5 allocates 8 floats, and n = 0
// allocates none. The methods only touch the first n.
Vector::Vector(std::int32_t n) : n_(n), data_(new float[static_cast<std::size_t>((n + 3) & ~3)]())
{
    assert(n >= 0);
}

Vector::~Vector() { delete[] data_; }

void Vector::CopyFrom(const Vector& v)
{
    assert(v.n_ == n_);
    for (std::int32_t i = 0; i < n_; ++i) data_[i] = v.data_[i];
}

void Vector::Add(const Vector& v)
{
    assert(v.n_ == n_);
    for (std::int32_t i = 0; i < n_; ++i) data_[i] += v.data_[i];
}

void Vector::Sub(const Vector& v)
{
    assert(v.n_ == n_);
    for (std::int32_t i = 0; i < n_; ++i) data_[i] -= v.data_[i];
}

void Vector::Scale(float s)
{
    for (std::int32_t i = 0; i < n_; ++i) data_[i] *= s;
}

void Vector::Negate()
{
    for (std::int32_t i = 0; i < n_; ++i) data_[i] = -data_[i];
}

float Vector::Dot(const Vector& v) const
{
    assert(v.n_ == n_);
    float sum = 0.0f;
    for (std::int32_t i = 0; i < n_; ++i) sum += data_[i] * v.data_[i];
    return sum;
}

// rowOffset_ maps each logical row to its start in data_, so rows can be swapped without moving
// elements. Every access goes through At and sees the swap.
Matrix::Matrix(std::int32_t rows, std::int32_t columns)
    : rows_(rows), columns_(columns), data_(new float[static_cast<std::size_t>(rows) * columns]()),
      rowOffset_(new std::int32_t[static_cast<std::size_t>(rows)])
{
    assert(rows >= 0 && columns >= 0);
    for (std::int32_t r = 0; r < rows; ++r) rowOffset_[r] = r * columns;
}

Matrix::~Matrix()
{
    delete[] rowOffset_;
    delete[] data_;
}

void Matrix::CopyFrom(const Matrix& m)
{
    assert(m.rows_ == rows_ && m.columns_ == columns_);
    for (std::int32_t r = 0; r < rows_; ++r)
        for (std::int32_t c = 0; c < columns_; ++c) At(r, c) = m.At(r, c);
}

void Matrix::Add(const Matrix& m)
{
    assert(m.rows_ == rows_ && m.columns_ == columns_);
    for (std::int32_t r = 0; r < rows_; ++r)
        for (std::int32_t c = 0; c < columns_; ++c) At(r, c) += m.At(r, c);
}

void Matrix::Sub(const Matrix& m)
{
    assert(m.rows_ == rows_ && m.columns_ == columns_);
    for (std::int32_t r = 0; r < rows_; ++r)
        for (std::int32_t c = 0; c < columns_; ++c) At(r, c) -= m.At(r, c);
}

void Matrix::Scale(float s)
{
    for (std::int32_t r = 0; r < rows_; ++r) ScaleRow(r, s);
}

void Matrix::Negate() { Scale(-1.0f); }

void Matrix::ScaleRow(std::int32_t r, float s)
{
    for (std::int32_t c = 0; c < columns_; ++c) At(r, c) *= s;
}

void Matrix::AddRowMultiple(std::int32_t dst, std::int32_t src, float s)
{
    for (std::int32_t c = 0; c < columns_; ++c) At(dst, c) += s * At(src, c);
}

// Only the two offsets are exchanged; the row data stays where it is.
void Matrix::SwapRows(std::int32_t a, std::int32_t b)
{
    const std::int32_t offset = rowOffset_[a];
    rowOffset_[a] = rowOffset_[b];
    rowOffset_[b] = offset;
}

void Matrix::Transpose(const Matrix& m, Matrix* out)
{
    // out must differ from m, because elements are read after others have been written.
    assert(out->rows_ == m.columns_ && out->columns_ == m.rows_ && out != &m);
    for (std::int32_t r = 0; r < m.rows_; ++r)
        for (std::int32_t c = 0; c < m.columns_; ++c) out->At(c, r) = m.At(r, c);
}

void Matrix::Multiply(const Matrix& a, const Matrix& b, Matrix* out)
{
    assert(a.columns_ == b.rows_ && out->rows_ == a.rows_ && out->columns_ == b.columns_);
    // The product would otherwise overwrite inputs that are still being read.
    assert(out != &a && out != &b);
    for (std::int32_t r = 0; r < a.rows_; ++r) {
        for (std::int32_t c = 0; c < b.columns_; ++c) {
            float sum = 0.0f;
            for (std::int32_t k = 0; k < a.columns_; ++k) sum += a.At(r, k) * b.At(k, c);
            out->At(r, c) = sum;
        }
    }
}

void Matrix::Transform(const Matrix& m, const Vector& v, Vector* out)
{
    assert(v.Size() == m.columns_ && out->Size() == m.rows_ && out != &v);
    for (std::int32_t r = 0; r < m.rows_; ++r) {
        float sum = 0.0f;
        for (std::int32_t c = 0; c < m.columns_; ++c) sum += m.At(r, c) * v[c];
        (*out)[r] = sum;
    }
}

void Matrix::Transform(const Vector& v, const Matrix& m, Vector* out)
{
    assert(v.Size() == m.rows_ && out->Size() == m.columns_ && out != &v);
    for (std::int32_t c = 0; c < m.columns_; ++c) {
        float sum = 0.0f;
        for (std::int32_t r = 0; r < m.rows_; ++r) sum += v[r] * m.At(r, c);
        (*out)[c] = sum;
    }
}

bool Matrix::Eliminate()
{
    // For an augmented n x (n + 1) matrix this is n, so the right-hand column is carried along but
    // never pivoted on.
    const std::int32_t n = rows_ < columns_ ? rows_ : columns_;
    for (std::int32_t k = 0; k < n; ++k) {
        // Partial pivoting picks the row at or below k with the largest magnitude in column k. On
        // a tie the upper row is kept.
        std::int32_t pivotRow = k;
        for (std::int32_t r = k + 1; r < rows_; ++r)
            if (std::fabs(At(r, k)) > std::fabs(At(pivotRow, k))) pivotRow = r;
        // The test is exact, so a nearly singular matrix passes with a tiny pivot. A false return
        // leaves the matrix partly eliminated.
        if (At(pivotRow, k) == 0.0f) return false;
        if (pivotRow != k) SwapRows(pivotRow, k);
        for (std::int32_t r = k + 1; r < rows_; ++r) {
            const float factor = At(r, k) / At(k, k);
            AddRowMultiple(r, k, -factor);
            // The entry is set to exactly zero rather than keeping the rounding residue of the
            // subtraction.
            At(r, k) = 0.0f;
        }
    }
    return true;
}

void Matrix::BackSubstitute(Vector* x) const
{
    assert(columns_ == rows_ + 1 && x->Size() == rows_);
    // Works from the last row up, because row r needs every x after it. Example:
    // [[1,2,5],[3,4,11]] is swapped to [[3,4,11],[1,2,5]] and eliminated with factor 1/3 to
    // [[3,4,11],[0,2/3,4/3]]. Then x1 = (4/3)/(2/3) = 2 and x0 = (11 - 4 x 2)/3 = 1.
    for (std::int32_t r = rows_ - 1; r >= 0; --r) {
        float sum = At(r, columns_ - 1);
        for (std::int32_t c = r + 1; c < rows_; ++c) sum -= At(r, c) * (*x)[c];
        (*x)[r] = sum / At(r, r);
    }
}

std::int32_t Matrix::Solve(Vector* x, const Matrix& a, const Vector& b)
{
    assert(a.rows_ == a.columns_ && b.Size() == a.rows_ && x->Size() == a.rows_);
    // A working copy holds b as its extra column, so a and b stay untouched.
    Matrix augmented(a.rows_, a.columns_ + 1);
    for (std::int32_t r = 0; r < a.rows_; ++r) {
        for (std::int32_t c = 0; c < a.columns_; ++c) augmented.At(r, c) = a.At(r, c);
        augmented.At(r, a.columns_) = b[r];
    }
    if (!augmented.Eliminate()) return -1;
    augmented.BackSubstitute(x);
    return 0;
}

}  // namespace Physics
