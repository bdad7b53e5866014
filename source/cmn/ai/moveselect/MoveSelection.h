// The choice of a skater's reactive move (pickup, reception, carrier
// reaction) from a move table for a request: the best entry that the
// request's level admits, whose condition holds and whose target offset the
// request's target reaches; ranked entries, keyed entries and the categories
// decide between several.
#pragma once

#include "cmn/ai/skatermoves/SkaterMove.h"
#include "cmn/core/math/Vector.h"

#include <cstdint>

class tCanSkate;

struct MoveSelectionRequest {
    tCanSkate* actor;
    ZK::Math::Vector3 target;
    ZK::Math::Vector3 reference;
};

// The squared distance a ranked entry ranked above the best so far competes
// with: it can win only on its category or order byte.
inline constexpr float kOutrankedMoveDistanceSq = 999999.875f;
// The most height difference between the target and an entry's offset.
inline constexpr float kMoveHeightTolerance = 48.0f;

// The best entry in table order, or null; see the source for the rules.
// A key of 0 asks for no key.
const CSkaterMove* SelectMoveEntry(const MoveTable& table, const MoveSelectionRequest& request, std::int32_t levelLimit,
                                   std::int32_t key);
