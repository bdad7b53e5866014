// Numeric helpers of the physics library beside its 3x3 operations: the
// eigen-decomposition of a symmetric 3x3 matrix, the ranking of points along
// their convex hull in the x-y plane, and a fast exponential.
#pragma once

#include "cmn/physics/Matrix3.h"

#include <cstdint>

namespace Physics {

// Eigenvalues of the symmetric matrix a in eigenvalues' x, y and z, and the
// matching unit eigenvectors as the rows of eigenvectors. One plane rotation
// makes a tridiagonal, then the QL algorithm with implicit shifts runs; an
// off-diagonal element counts as zero once adding it to its neighbouring
// diagonal magnitudes leaves their float sum unchanged.
void SymmetricEigen3(const Matrix3& a, Vector4* eigenvalues, Matrix3* eigenvectors);

// Ranks the n points (x, y of each) counter-clockwise along their convex hull
// in the x-y plane: rank 0 is the point with the smallest y, points inside
// the hull keep -1. Gift wrapping: each step takes the unranked point with the
// smallest counter-clockwise turn from the current direction, starting along
// -y, until the start point comes round again.
void ConvexHull2D(const Vector4* points, std::int32_t* ranks, std::int32_t n);

// exp(x) from a sixth-order polynomial p in -x: 1 / p^4. Accurate for x <= 0.
float FastExp(float x);

}  // namespace Physics
