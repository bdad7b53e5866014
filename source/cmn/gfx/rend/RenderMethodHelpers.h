// The helpers the compiled render methods share: palette transforms of point
// and direction arrays, the skinning entry, and colour packing and products.
// Matrices have row vectors with the translation in the fourth row; a
// palette is addressed by one signed 16-bit index per element, which the
// callers keep inside it. One plain path: the processor features select no
// other.
#pragma once

#include "cmn/core/math/Matrix.h"

#include <cstdint>

namespace ZkglRend {

// destination[i] = source[i] x palette[indices[i]], translation included;
// three floats a point.
void TransformPointsByPalette(const float* source, int count, const std::int16_t* indices,
                              const ZK::Math::Matrix44* palette, float* destination);
// The same through the upper 3 x 3 of each matrix, without translation.
void TransformVectorsByPalette(const float* source, int count, const std::int16_t* indices,
                               const ZK::Math::Matrix44* palette, float* destination);
// The device's blending of n1 one-bone, n2 two-bone, n3 three-bone and n4
// four-bone weight records; the two words are passed on by callers and
// unused.
void SkinVertices(const void* weightRecords, const ZK::Math::Matrix44* palette, std::uint32_t unused0,
                  std::uint32_t unused1, int n4, int n3, int n2, int n1, ZK::Math::Matrix44* destination);
// The device colour of (r, g, b, a): bytes b, g, r, a in memory, each the
// component x 255 truncated (inputs are expected in 0 to 1; nothing clamps).
void PackColour(const float colour[4], std::uint32_t* packed);
// (r x a, g x a, b x a, 0).
void ScaleColourByAlpha(const float colour[4], float scaled[4]);

} // namespace ZkglRend

// The component-wise product.
void Vec4MulComponents(const float a[4], const float b[4], float product[4]);
void CopyWord(const std::uint32_t* source, std::uint32_t* destination);
