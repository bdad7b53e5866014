// Angle helpers of the maths library: the constants of the circle, the wrap
// into one turn and the guarded arc functions.
#pragma once

namespace ZK::Math {

// The single-precision values; results depend on them not being recomputed
// in double.
inline constexpr float kTwoPi = 6.2831855f;
inline constexpr float kPi = 3.1415927f;
inline constexpr float kHalfPi = 1.5707964f;
inline constexpr float kDegreesToRadians = 0.017453292f;
inline constexpr float kRadiansToDegrees = 57.295776f;

// Cosines and sines this close to +-1 are taken as the ends of the arc:
// 65535/65536.
inline constexpr float kArcGuard = 65535.0f / 65536.0f;

float Tan(float angle);

}  // namespace ZK::Math

// Brings an angle in radians into [0, 2 pi) by one addition or subtraction of
// 2 pi, two additions below -2 pi: angles of 4 pi and more stay at or above
// 2 pi, those below -4 pi stay negative, and a tiny negative angle may round
// to 2 pi itself. NaN stays NaN.
constexpr float WrapAngle(float angle)
{
    using ZK::Math::kTwoPi;
    if (angle >= 0.0f && angle < kTwoPi) return angle;
    if (angle > 0.0f) return angle - kTwoPi;
    // Negative or NaN; NaN stays NaN either way.
    return angle >= -kTwoPi ? angle + kTwoPi : angle + kTwoPi + kTwoPi;
}

// acos(x), exactly 0 from the guard up and pi below its negative.
float SafeAcos(float x);
// asin(x), exactly pi/2 from the guard up and -pi/2 below its negative.
float SafeAsin(float x);
