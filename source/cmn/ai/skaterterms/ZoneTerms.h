// How much a zone of the ice weighs for an actor by its squared distance
// from the zone's point: a falloff from the tuning's inner radius, cut off
// at the zone's limit, or by one of the zone's four pairs of radii; and the
// lane policy that rules out players a pass could not legally reach.
#pragma once

#include "cmn/core/math/Vector.h"

#include <cstdint>

class CAIObject;
class tCanSkate;

struct ZoneFalloffRecord {
    struct Radii {
        float inner, outer;
    };
    static constexpr std::int32_t kRadiiCount = 4;

    ZK::Math::Vector3 point;
    float limit;
    Radii radii[kRadiiCount];
};

// m = (d2 - r^2) / (L^2 - r^2), at least 0, while d2 < L (r the inner
// radius and L the falloff of the tuning), else 1; 0 beyond the zone's
// limit.
float ZoneFalloff(const ZoneFalloffRecord& zone, const CAIObject* actor);
// Beyond the outer radius of the indexed pair (inner e, outer f):
// (d2 - e^2) / (f^2 - e^2) capped at 1; else m as above.
float ZoneFalloffByIndex(const ZoneFalloffRecord& zone, std::int32_t index, const CAIObject* actor);
// Index 0: ZoneFalloff; 1 to 4: ZoneFalloffByIndex (index - 1); else 0.
float ZoneWeight(const ZoneFalloffRecord& zone, const CAIObject* actor, std::int32_t index);

// The lane policy forms that ZoneWeightWithPolicy picks by its kind.
inline constexpr std::int32_t kLanePolicyRules = 0;
inline constexpr std::int32_t kLanePolicyOpen = 1;

// 1, but 0 when the match settings have bits 0x600, the actor is in
// situation kind 7 or above and the other is past the blue line (the lane
// test at depth 1324, width 24), or with settings bit 0x2000 the actor is in
// kinds 11 to 14 and the other is past the centre line (depth 0, width 24).
float LanePolicy(const tCanSkate* actor, const tCanSkate* other);
// The second form: always 1.
float LanePolicyOpen(const tCanSkate* actor, const tCanSkate* other);
// The policy of the kind (the rules or the open form) times the other's
// zone weight; 0 when the policy is.
float ZoneWeightWithPolicy(const tCanSkate* actor, const tCanSkate* other, const ZoneFalloffRecord& zone,
                           std::int32_t index, std::int32_t kind);
