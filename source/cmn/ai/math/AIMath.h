// The AI's row-vector transform of a four-component vector.
#pragma once

#include "cmn/core/math/Vector.h"

namespace AIMath {

// dst = src x m over all four components; dst may be src.
inline void TransformVector4(ZK::Math::Vector4* dst, const ZK::Math::Vector4* src, const ZK::Math::Matrix44* m)
{
    ZK::Math::Vector4::Transform(src, m, dst);
}

}  // namespace AIMath
