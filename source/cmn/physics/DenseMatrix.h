// Physics::Vector and Physics::Matrix: general float vectors and matrices of
// any size for implicit integration and shape analysis, with a dense solver.
// Storage comes from the program-wide operator new; a vector's is rounded up
// to a multiple of four elements, a matrix keeps the offset of each row.
#pragma once

#include <cstdint>

namespace Physics {

class Vector {
public:
    explicit Vector(std::int32_t n);
    virtual ~Vector();
    Vector(const Vector&) = delete;
    Vector& operator=(const Vector&) = delete;

    std::int32_t Size() const { return n_; }
    float& operator[](std::int32_t i) { return data_[i]; }
    float operator[](std::int32_t i) const { return data_[i]; }

    // Element-wise, over vectors of the same size.
    void CopyFrom(const Vector& v);
    void Add(const Vector& v);
    void Sub(const Vector& v);
    void Scale(float s);
    void Negate();
    float Dot(const Vector& v) const;

private:
    std::int32_t n_;
    float* data_;
};

class Matrix {
public:
    Matrix(std::int32_t rows, std::int32_t columns);
    virtual ~Matrix();
    Matrix(const Matrix&) = delete;
    Matrix& operator=(const Matrix&) = delete;

    std::int32_t Rows() const { return rows_; }
    std::int32_t Columns() const { return columns_; }
    float& At(std::int32_t r, std::int32_t c) { return data_[rowOffset_[r] + c]; }
    float At(std::int32_t r, std::int32_t c) const { return data_[rowOffset_[r] + c]; }

    // Element-wise, over matrices of the same shape.
    void CopyFrom(const Matrix& m);
    void Add(const Matrix& m);
    void Sub(const Matrix& m);
    void Scale(float s);
    void Negate();
    void ScaleRow(std::int32_t r, float s);
    // Row dst += s x row src.
    void AddRowMultiple(std::int32_t dst, std::int32_t src, float s);
    void SwapRows(std::int32_t a, std::int32_t b);

    // out must have the transposed shape, or that of the product.
    static void Transpose(const Matrix& m, Matrix* out);
    static void Multiply(const Matrix& a, const Matrix& b, Matrix* out);
    // out = m v (v a column) and out = v x m (v a row).
    static void Transform(const Matrix& m, const Vector& v, Vector* out);
    static void Transform(const Vector& v, const Matrix& m, Vector* out);

    // Gaussian elimination in place with the largest remaining pivot of each
    // column swapped up; the last column is the right-hand side when the
    // matrix is one wider than tall. False when a pivot is exactly 0.
    bool Eliminate();
    // x from an eliminated matrix [U | b]: x has Rows() elements.
    void BackSubstitute(Vector* x) const;

    // x from A x = b for a square A; A and b are left as they were. Returns
    // -1 when A is singular (a pivot is exactly 0), else 0.
    static std::int32_t Solve(Vector* x, const Matrix& a, const Vector& b);

private:
    std::int32_t rows_;
    std::int32_t columns_;
    float* data_;
    std::int32_t* rowOffset_;
};

}  // namespace Physics
