// Angle helpers of the maths library.
#include "cmn/core/math/Angle.h"

#include <cmath>

namespace ZK::Math {

float Tan(float angle) { return std::tan(angle); }

}  // namespace ZK::Math

float SafeAcos(float x)
{
    // NaN fails both tests and reaches std::acos; exactly -kArcGuard also does, as only values
    // below it are clamped.
    if (x >= ZK::Math::kArcGuard) return 0.0f;
    if (x < -ZK::Math::kArcGuard) return ZK::Math::kPi;
    return std::acos(x);
}

float SafeAsin(float x)
{
    if (x >= ZK::Math::kArcGuard) return ZK::Math::kHalfPi;
    if (x < -ZK::Math::kArcGuard) return -ZK::Math::kHalfPi;
    return std::asin(x);
}
