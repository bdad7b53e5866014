// Polar ice-plane directions.
#include "cmn/ai/math/Polar2.h"

#include "cmn/core/math/Angle.h"
#include "cmn/core/math/Vector.h"

#include <cmath>

void CPolar2::FromVector3(const ZK::Math::Vector3& v)
{
    length = v.Length();
    // Zero length gets heading 0 directly; y counts in the length but never in the heading.
    heading = WrapAngle(length == 0.0f ? 0.0f : std::atan2(v.x, v.z));
}
