// The geometric questions that the skater-play code asks many times per
// frame. So far whether two paths cross on the ice.
#pragma once

#include "cmn/core/math/Vector.h"

// Whether segment a1-a2 crosses b1-b2 in the ice plane. Touching counts, and
// so do collinear segments, overlapping or not.
bool SegmentsIntersectXZ(const ZK::Math::Vector3& a1, const ZK::Math::Vector3& a2, const ZK::Math::Vector3& b1,
                         const ZK::Math::Vector3& b2);
