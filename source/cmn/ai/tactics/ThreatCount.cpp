// Threat sectors around a player.
#include "cmn/ai/tactics/ThreatCount.h"

#include "cmn/ai/actors/Player.h"
#include "cmn/ai/bodies/Trajectory.h"
#include "cmn/ai/rink/RinkGeometry.h"
#include "cmn/ai/tactician/SectorHelpers.h"
#include "cmn/ai/team/TeamLineup.h"

namespace {

// Predictions look six updates ahead.
constexpr float kThreatPredictionSteps = 6.0f;

}  // namespace

void CountThreatsAround(const tCanSkate* actor, const CTeamLineup* lineup, std::uint8_t (&sets)[kThreatCountSets],
                        float nearRadius, float middleRadius, float farRadius)
{
    // Index i of radii belongs to set i. Distances are compared squared, so no square root is
    // taken.
    const float radii[kThreatCountSets] = {nearRadius, middleRadius, farRadius};
    for (std::uint8_t& set : sets) set = 0;
    for (std::int32_t place = 0; place < CTeamLineup::kOnIcePlaces; ++place) {
        const tPlayer* player = lineup->GetPlayer(place);
        if (!player || player == actor) continue;
        const ZK::Math::Vector3 ahead = player->PredictPosition(kThreatPredictionSteps);
        const float d2 = DistanceSqXZ(actor->GetBody()->GetPosition(), ahead);
        const std::uint8_t bit = OctantBit(GetOctantToPoint(actor, ahead));
        for (std::int32_t set = 0; set < kThreatCountSets; ++set) {
            // Sets are tested one by one, so a player can mark several. Example: with radii 4, 8
            // and 12, a player at distance 5 has d2 = 25. That is not below 16 but is below 64 and
            // 144, so his bit goes into sets 1 and 2.
            if (d2 < radii[set] * radii[set]) sets[set] |= bit;
        }
    }
}
