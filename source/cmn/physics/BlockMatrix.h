// Physics::BlockMatrix: a sparse symmetric matrix of 3x3 blocks over n block
// rows, stored as its diagonal and upper entries, with the preconditioned
// conjugate-gradient solver of implicit integration. Block vectors are arrays
// of n four-float records whose fourth components stay 0.
#pragma once

#include "cmn/physics/Matrix3.h"

#include <cstdint>

namespace Physics {

class BlockMatrix {
public:
    struct Entry {
        std::int32_t row;
        std::int32_t column;
        Matrix3 block;
    };

    // Room for maxEntries entries, in entryBuffer when one is given (it stays
    // the caller's), else from operator new.
    BlockMatrix(std::int32_t blockRows, std::int32_t maxEntries, Entry* entryBuffer = nullptr);
    ~BlockMatrix();
    BlockMatrix(const BlockMatrix&) = delete;
    BlockMatrix& operator=(const BlockMatrix&) = delete;

    std::int32_t BlockRows() const { return n_; }
    std::int32_t EntryCount() const { return count_; }

    // Zeroes every block; the entries stay.
    void Clear();
    // The entry of (row, column), row <= column, made with a zero block when
    // there is none; null when the entries are all taken.
    Entry* AddEntry(std::int32_t row, std::int32_t column);
    // The entry of (row, column), or null where the block is zero.
    const Entry* FindEntry(std::int32_t row, std::int32_t column) const;

    // y = A x; an upper entry acts on both of its rows, the lower one transposed.
    void Multiply(const Vector4* x, Vector4* y) const;
    // z = P^-1 r with P the diagonal of A; a component whose diagonal element
    // is 0 (or whose diagonal block is absent) is copied unchanged.
    void Precondition(const Vector4* r, Vector4* z) const;
    void Scale(float s);
    // Adds every block of other, which has the same block rows.
    void AddMatrix(const BlockMatrix& other);
    // The implicit system of step h: (1 / h) I - block on the diagonal, -block
    // elsewhere.
    void MakeImplicitSystem(float h);

    // Preconditioned conjugate gradients from the caller's x until the
    // residual ratio (r . r) / (b . b) is at most tolerance or limit
    // iterations ran; writes the iterations run and the final ratio.
    void SolvePCG(const Vector4* b, Vector4* x, float tolerance, std::int32_t limit, std::int32_t* iterations,
                  float* ratio);
    // The same from x = 0.
    void SolvePCGFromZero(const Vector4* b, Vector4* x, float tolerance, std::int32_t limit, std::int32_t* iterations,
                          float* ratio);

private:
    void RunPCG(const Vector4* b, Vector4* x, float tolerance, std::int32_t limit, std::int32_t* iterations,
                float* ratio);
    float Dot(const Vector4* a, const Vector4* b) const;

    std::int32_t n_;
    Entry** table_;  // n x n, null where the block is zero
    Entry* entries_;
    bool ownsEntries_;
    std::int32_t maxEntries_;
    // The solver's work vectors: residual, direction, and the preconditioned
    // residual, which also holds A d while the direction is applied.
    Vector4* residual_;
    Vector4* direction_;
    Vector4* scratch_;
    std::int32_t count_;
};

}  // namespace Physics
