// Angle helpers of the maths library.
#pragma once

// Brings an angle in radians into [0, 2 pi) by one addition or subtraction of
// 2 pi, two additions below -2 pi: angles of 4 pi and more stay at or above
// 2 pi, those below -4 pi stay negative, and a tiny negative angle may round
// to 2 pi itself. NaN stays NaN.
float WrapAngle(float angle);

namespace ZK::Math {

float Tan(float angle);

}  // namespace ZK::Math
