// The device's blending of skinning matrices: one matrix per group of
// vertices that share bones and weights, from the bone palette.
#pragma once

#include "cmn/core/math/Matrix.h"

namespace ZkglRend {

// Weight records are four floats each; the low 8 bits of each float are its
// bone's palette index, and the weight is used as stored, those bits
// included. The records come grouped: n1 with one bone (a copy of the bone's
// matrix), then n2 with two, n3 with three and n4 with four (the sum of
// weight x bone matrix). One output matrix per record.
void BlendSkinMatrices(ZK::Math::Matrix44* destination, const void* weightRecords, const ZK::Math::Matrix44* palette,
                       int n4, int n3, int n2, int n1);

} // namespace ZkglRend
