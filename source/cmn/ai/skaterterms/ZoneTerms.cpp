// The zone weights.
#include "cmn/ai/skaterterms/ZoneTerms.h"

#include "cmn/ai/actors/CanSkate.h"
#include "cmn/ai/match/MatchSettings.h"
#include "cmn/ai/math/ScalarMath.h"
#include "cmn/ai/playerai/PlayerAI.h"
#include "cmn/ai/rink/RinkGeometry.h"
#include "cmn/ai/skaterplay/LaneTest.h"
#include "cmn/ai/tuning/AITuning.h"

#include <cassert>

namespace {

// The falloff from the tuning's inner radius; the squared distance is
// compared with the falloff value itself.
float ZoneFalloffFraction(float d2)
{
    // r2 is the squared inner radius; a d2 at or below it gives 0 through the MaxF.
    const float r2 = g_aiTuning.zoneInnerRadius * g_aiTuning.zoneInnerRadius;
    const float falloff = g_aiTuning.zoneFalloff;
    // At or beyond the falloff value, the fraction is full.
    if (d2 >= falloff) return 1.0f;
    return MaxF((d2 - r2) / (falloff * falloff - r2), 0.0f);
}

}  // namespace

float ZoneFalloff(const ZoneFalloffRecord& zone, const CAIObject* actor)
{
    const float d2 = ActorDistanceSqToPointXZ(actor, zone.point);
    // The zone's limit cuts the weight to 0 before any falloff is taken.
    if (d2 > zone.limit * zone.limit) return 0.0f;
    return ZoneFalloffFraction(d2);
}

float ZoneFalloffByIndex(const ZoneFalloffRecord& zone, std::int32_t index, const CAIObject* actor)
{
    // The index is zero-based here; ZoneWeight shifts its 1 to 4 down by one.
    assert(index >= 0 && index < ZoneFalloffRecord::kRadiiCount);
    const float d2 = ActorDistanceSqToPointXZ(actor, zone.point);
    const ZoneFalloffRecord::Radii& radii = zone.radii[index];
    const float e2 = radii.inner * radii.inner;
    const float f2 = radii.outer * radii.outer;
    // Only past the pair's outer radius do its own radii decide. Inside it, the tuning's falloff
    // applies, as in ZoneFalloff but without the limit cut.
    if (d2 > f2) return MinF((d2 - e2) / (f2 - e2), 1.0f);
    return ZoneFalloffFraction(d2);
}

float ZoneWeight(const ZoneFalloffRecord& zone, const CAIObject* actor, std::int32_t index)
{
    if (index == 0) return ZoneFalloff(zone, actor);
    // Indexes 1 to 4 pick pairs 0 to 3; anything else, negative included, weighs 0.
    if (index >= 1 && index <= ZoneFalloffRecord::kRadiiCount) return ZoneFalloffByIndex(zone, index - 1, actor);
    return 0.0f;
}

namespace {

constexpr std::uint32_t kLaneBlueLineRules = 0x600;
constexpr std::uint32_t kLaneCentreLineRule = 0x2000;
constexpr float kLaneWidth = 24.0f;

}  // namespace

float LanePolicy(const tCanSkate* actor, const tCanSkate* other)
{
    const PlayerAI* record = actor->GetPlayerAI();
    if (!record) return 1.0f;
    const std::uint32_t settings = GetGameSettingsWord();
    const std::int32_t kind = record->GetAreaCode();
    // Either of the two blue-line bits turns this rule on. Kinds 11 to 14 are also 7 or above, so
    // they meet this test first.
    if ((settings & kLaneBlueLineRules) && kind >= 7 && PassesLaneTest(other, kBlueLineDepth, kLaneWidth)) return 0.0f;
    if ((settings & kLaneCentreLineRule) && kind >= 11 && kind <= 14 && PassesLaneTest(other, 0.0f, kLaneWidth)) {
        return 0.0f;
    }
    return 1.0f;
}

float LanePolicyOpen(const tCanSkate*, const tCanSkate*) { return 1.0f; }

float ZoneWeightWithPolicy(const tCanSkate* actor, const tCanSkate* other, const ZoneFalloffRecord& zone,
                           std::int32_t index, std::int32_t kind)
{
    // Any kind other than the rules form takes the open policy.
    const float policy = kind == kLanePolicyRules ? LanePolicy(actor, other) : LanePolicyOpen(actor, other);
    // A zero policy returns before the zone is computed.
    if (policy == 0.0f) return 0.0f;
    return policy * ZoneWeight(zone, other, index);
}
