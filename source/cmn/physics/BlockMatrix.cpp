// The sparse 3x3-block matrix and its conjugate-gradient solver.
#include "cmn/physics/BlockMatrix.h"

#include <cassert>

namespace Physics {

// The table holds n x n entry pointers, all null at first. Entries come from the caller's buffer,
// which is not owned, or from a new array of maxEntries. Three work vectors of n elements back the
// solver.
BlockMatrix::BlockMatrix(std::int32_t blockRows, std::int32_t maxEntries, Entry* entryBuffer)
    : n_(blockRows), table_(new Entry*[static_cast<std::size_t>(blockRows) * blockRows]()),
      entries_(entryBuffer ? entryBuffer : new Entry[static_cast<std::size_t>(maxEntries)]),
      ownsEntries_(entryBuffer == nullptr), maxEntries_(maxEntries),
      residual_(new Vector4[static_cast<std::size_t>(blockRows)]()),
      direction_(new Vector4[static_cast<std::size_t>(blockRows)]()),
      scratch_(new Vector4[static_cast<std::size_t>(blockRows)]()), count_(0)
{
}

BlockMatrix::~BlockMatrix()
{
    delete[] scratch_;
    delete[] direction_;
    delete[] residual_;
    // A caller's entry buffer is never freed here.
    if (ownsEntries_) delete[] entries_;
    delete[] table_;
}

void BlockMatrix::Clear()
{
    // The blocks are zeroed, but the entries and the table stay. The sparsity pattern is kept, and
    // AddEntry later returns the same slots.
    for (std::int32_t i = 0; i < count_; ++i) entries_[i].block = Matrix3{};
}

BlockMatrix::Entry* BlockMatrix::AddEntry(std::int32_t row, std::int32_t column)
{
    // Only blocks on or above the diagonal are stored (row <= column); Multiply supplies the
    // mirrored half.
    assert(row >= 0 && row <= column && column < n_);
    Entry*& slot = table_[row * n_ + column];
    // Asking for a block again returns the existing entry. When all maxEntries slots are used, a
    // new position gets null.
    if (slot) return slot;
    if (count_ >= maxEntries_) return nullptr;
    slot = &entries_[count_++];
    *slot = {row, column, Matrix3{}};
    return slot;
}

const BlockMatrix::Entry* BlockMatrix::FindEntry(std::int32_t row, std::int32_t column) const
{
    return table_[row * n_ + column];
}

void BlockMatrix::Multiply(const Vector4* x, Vector4* y) const
{
    for (std::int32_t i = 0; i < n_; ++i) y[i] = {};
    for (std::int32_t k = 0; k < count_; ++k) {
        const Entry& e = entries_[k];
        // Each block acts at (row, column). Off the diagonal it also acts at (column, row) through
        // the row-vector product, so one stored block stands for both halves of a symmetric
        // matrix.
        y[e.row] = Add4(y[e.row], TransformColumn(e.block, x[e.column]));
        if (e.row != e.column) y[e.column] = Add4(y[e.column], Transform(x[e.row], e.block));
    }
}

void BlockMatrix::Precondition(const Vector4* r, Vector4* z) const
{
    // Jacobi step: each component is divided by its diagonal element, so r = 2 with a diagonal of
    // 4 gives 0.5. A missing diagonal block or a zero element leaves the component as r.
    for (std::int32_t i = 0; i < n_; ++i) {
        z[i] = r[i];
        const Entry* diagonal = FindEntry(i, i);
        if (!diagonal) continue;
        for (int c = 0; c < 3; ++c) {
            const float d = diagonal->block.At(c, c);
            if (d != 0.0f) Component(z[i], c) = Component(r[i], c) / d;
        }
    }
}

void BlockMatrix::Scale(float s)
{
    for (std::int32_t i = 0; i < count_; ++i) entries_[i].block = Physics::Scale(entries_[i].block, s);
}

void BlockMatrix::AddMatrix(const BlockMatrix& other)
{
    assert(other.n_ == n_);
    for (std::int32_t i = 0; i < other.count_; ++i) {
        const Entry& e = other.entries_[i];
        // Positions the other matrix has and this one lacks are added. When this matrix is full,
        // those blocks are skipped.
        if (Entry* mine = AddEntry(e.row, e.column)) mine->block = Add(mine->block, e.block);
    }
}

void BlockMatrix::MakeImplicitSystem(float h)
{
    // This gives I/h - A on the diagonal and -A elsewhere; h = 0.01 puts 100 on the diagonal. Rows
    // with no stored diagonal block get no 1/h term.
    const Matrix3 diagonal = Matrix3::Diagonal(1.0f / h, 1.0f / h, 1.0f / h);
    for (std::int32_t i = 0; i < count_; ++i) {
        Entry& e = entries_[i];
        e.block = e.row == e.column ? Sub(diagonal, e.block) : Physics::Scale(e.block, -1.0f);
    }
}

float BlockMatrix::Dot(const Vector4* a, const Vector4* b) const
{
    float sum = 0.0f;
    // Dot3 uses three components, so the fourth of each Vector4 never counts.
    for (std::int32_t i = 0; i < n_; ++i) sum += Dot3(a[i], b[i]);
    return sum;
}

void BlockMatrix::SolvePCG(const Vector4* b, Vector4* x, float tolerance, std::int32_t limit,
                           std::int32_t* iterations, float* ratio)
{
    // The residual b - A x starts from the caller's x as a first guess.
    Multiply(x, scratch_);
    for (std::int32_t i = 0; i < n_; ++i) residual_[i] = Sub4(b[i], scratch_[i]);
    RunPCG(b, x, tolerance, limit, iterations, ratio);
}

void BlockMatrix::SolvePCGFromZero(const Vector4* b, Vector4* x, float tolerance, std::int32_t limit,
                                   std::int32_t* iterations, float* ratio)
{
    for (std::int32_t i = 0; i < n_; ++i) {
        x[i] = {};
        residual_[i] = b[i];
    }
    RunPCG(b, x, tolerance, limit, iterations, ratio);
}

void BlockMatrix::RunPCG(const Vector4* b, Vector4* x, float tolerance, std::int32_t limit,
                         std::int32_t* iterations, float* ratio)
{
    // A zero right-hand side has the solution 0: its ratio is the residual's own size.
    const float bb = Dot(b, b);
    // The ratio is |r|^2 / |b|^2: rr = 0.04 with bb = 4 gives 0.01.
    const auto residualRatio = [&] {
        const float rr = Dot(residual_, residual_);
        return bb > 0.0f ? rr / bb : rr;
    };
    Precondition(residual_, scratch_);
    float current = residualRatio();
    float previousRho = 0.0f;
    std::int32_t done = 0;
    // The loop stops once the ratio is at or below tolerance, or after limit steps. A limit of 0
    // returns 0 iterations with x unchanged.
    while (current > tolerance && done < limit) {
        const float rho = Dot(residual_, scratch_);
        for (std::int32_t i = 0; i < n_; ++i)
            direction_[i] = done == 0 ? scratch_[i] : MulAdd4(scratch_[i], rho / previousRho, direction_[i]);
        // scratch_ holds z, then q, then the new z. rho is taken from z before this line
        // overwrites it.
        Multiply(direction_, scratch_);  // q = A d
        const float alpha = rho / Dot(scratch_, direction_);
        for (std::int32_t i = 0; i < n_; ++i) {
            x[i] = MulAdd4(x[i], alpha, direction_[i]);
            residual_[i] = MulAdd4(residual_[i], -alpha, scratch_[i]);
        }
        // The new z is written only after q has updated x and the residual.
        Precondition(residual_, scratch_);
        current = residualRatio();
        previousRho = rho;
        ++done;
    }
    *iterations = done;
    *ratio = current;
}

}  // namespace Physics

