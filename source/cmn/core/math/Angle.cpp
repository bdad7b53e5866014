// Angle helpers of the maths library.
#include "cmn/core/math/Angle.h"

#include <cmath>

namespace {

// The single-precision value; results depend on it not being recomputed in
// double.
constexpr float kTwoPi = 6.2831855f;

}  // namespace

float WrapAngle(float angle)
{
    if (angle >= 0.0f && angle < kTwoPi) return angle;
    if (angle > 0.0f) return angle - kTwoPi;
    // Negative or NaN; NaN stays NaN either way.
    return angle >= -kTwoPi ? angle + kTwoPi : angle + kTwoPi + kTwoPi;
}

namespace ZK::Math {

float Tan(float angle) { return std::tan(angle); }

}  // namespace ZK::Math
