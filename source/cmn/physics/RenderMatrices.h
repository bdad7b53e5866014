// The small matrix and colour builders of the game's render methods: the
// texture scroll of the scrolling-texture, camera-flash and crowd methods, the
// dimming colour of the scrolling texture, the texture scale of the scaled
// texture, and the shadow projections beside them. Matrices follow the
// library's convention: rows are multiplied on the left, row 3 is the
// translation.
#pragma once

#include "cmn/core/math/Matrix.h"
#include "cmn/physics/VectorOps.h"

#include <cstdint>

namespace Physics {

using Vector2 = ZK::Math::Vector2;
using Matrix44 = ZK::Math::Matrix44;

// The identity with elements (2, 0) = u and (2, 1) = v: texture coordinates
// taken as rows (u, v, 1, 0) move by the offsets.
void MakeTextureOffsetMatrix(const Vector2& offsets, Matrix44* out);
// Four bytes of 255 x the intensity in the source's fourth float, truncated;
// 255 from an intensity of 1 up, 0 for a negative one.
void MakeGreyColour(const Vector4& source, std::uint8_t out[4]);
// out = diag(1 / sx, 1 / sy, 1, 1) x m.
void ScaleMatrixInverse(const Matrix44& m, const Vector2& scale, Matrix44* out);
// The identity with elements (0, 3) and (1, 3) holding the two shifts.
void MakeTextureShiftMatrix(const Vector2& shifts, Matrix44* out);
// The same with the shifts of table entry index (truncated towards zero),
// which must lie in the table.
void MakeTableShiftMatrix(float index, const Vector2* table, Matrix44* out);
// The identity with row 1 = (-dx / dy, 0, -dz / dy, 0): points move along the
// direction onto the plane y = 0.
void MakeDirectionalShadowMatrix(const Vector4& direction, Matrix44* out);
// Points seen from the light point move onto the plane (a, b, c, d), with
// k = a Lx + b Ly + c Lz: (d + k) on the 3 x 3 diagonal less n_i L_j,
// column 3 = -n_i, row 3 = (-d L, k); normalised so that element (2, 3) is 1
// unless it is 0 or 1 already.
void MakePlanarShadowMatrix(const Vector4& plane, const Vector4& light, Matrix44* out);
// (1 / v.x, 1 / v.y, 1 / v.z, 1 / v.w); out may be &v.
void ReciprocalVector(const Vector4& v, Vector4* out);
// 1 / (second - first).
float ReciprocalSpan(float first, float second);
// (1 / (a - b)) over x, y and z; w = 0.
Vector4 ReciprocalSpan(const Vector4& a, const Vector4& b);

}  // namespace Physics
