// Sector helpers of the movement goals: the 45-degree sector, 0 to 7, in
// which a point lies as seen from a skater, measured from the direction the
// skater moves in (its body heading), sector 0 straight ahead and mirrored for
// role-one skaters.
#pragma once

#include "cmn/core/math/Vector.h"

#include <cstdint>

class tCanSkate;

// The sector of wrap(heading to the point - body heading).
std::int32_t GetOctantToPoint(const tCanSkate* actor, const ZK::Math::Vector3& point);
// The point lies in sector 7, 0 or 1: within three sectors about straight
// ahead.
bool IsPointAhead(const tCanSkate* actor, const ZK::Math::Vector3& point);
