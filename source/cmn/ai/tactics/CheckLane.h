// The lane test of the check-target search: whether a skater stands in the
// lane towards the end that the checking side attacks. As yet the tactics
// lay no lanes: nobody stands in one.
#pragma once

#include "cmn/core/math/Vector.h"

bool IsInCheckLane(const ZK::Math::Vector3& position, bool positiveEnd);
