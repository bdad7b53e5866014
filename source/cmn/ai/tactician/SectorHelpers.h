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
// The sector of the net the actor attacks; the actor must have one.
std::int32_t GetOctantToAttackedNet(const tCanSkate* actor);
// Sectors 7, 0 and 1: straight ahead and the two front diagonals.
bool IsAheadOctant(std::int32_t octant);
// Sectors 3, 4 and 5: straight behind and the two rear diagonals.
bool IsBehindOctant(std::int32_t octant);
// 1 << n for sectors 0-7, else 0; the shot helpers call it SectorBit.
std::uint8_t OctantBit(std::int32_t n);
inline std::uint8_t SectorBit(std::int32_t sector) { return OctantBit(sector); }
