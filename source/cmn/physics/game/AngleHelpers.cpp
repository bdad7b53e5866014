// Angle operations of the collision layer.
#include "cmn/physics/game/AngleHelpers.h"

#include "cmn/core/math/Angle.h"

using ZK::Math::kPi;
using ZK::Math::kTwoPi;

bool IsAngleBetween(float lo, float hi, float angle)
{
    if (lo <= angle && angle <= hi) return true;
    // Past the plain range only a wrapped arc holds: lo 6, hi 0.5 and angle 0.2 pass since 0.2 <=
    // hi.
    return lo > hi && (angle >= lo || angle <= hi);
}

float ScaleAngle(float angle, float t)
{
    if (angle <= kPi) return WrapAngle(angle * t);
    // Above pi, scale the turn the other way and negate back: 3 pi / 2 with t 0.5 gives pi / 4,
    // then 7 pi / 4.
    return WrapAngle(-WrapAngle(WrapAngle(-angle) * t));
}

float LerpAngle(float from, float to, float t)
{
    return WrapAngle(from + ScaleAngle(WrapAngle(to - from), t));
}

float ClampAngle(float angle, float limit)
{
    const float magnitude = limit <= kPi ? limit : WrapAngle(kTwoPi - limit);
    if (angle <= kPi) return angle < magnitude ? angle : magnitude;
    const float lowest = WrapAngle(-magnitude);
    return angle > lowest ? angle : lowest;
}
