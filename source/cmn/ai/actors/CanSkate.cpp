// The skating actors.
#include "cmn/ai/actors/CanSkate.h"

#include "cmn/ai/arena/RinkZones.h"
#include "cmn/ai/bodies/Trajectory.h"
#include "cmn/ai/match/MatchRecord.h"
#include "cmn/ai/math/ScalarMath.h"

namespace {

// Radii below this never reach a wall from the centre cell.
constexpr float kCentreCellReach = 960.0f;

}  // namespace

void tCanSkate::SetEnergy(float energy) { archived_.energy = Clamp(energy, 0.0f, kMaxEnergy); }

void tCanSkate::SetEnergyReserve(float reserve) { archived_.energyReserve = Clamp(reserve, 0.0f, kMaxEnergyReserve); }

bool tCanSkate::IsNearSurface(float d)
{
    const ZK::Math::Vector3& p = body_->GetPosition();
    if (d < kCentreCellReach && ClassifyRinkZone9(p) == kRinkCentreCell) return false;
    if (nearestSurfaceFrame_ != g_matchRecord.frameCounter) {
        nearestSurfaceFrame_ = g_matchRecord.frameCounter;
        QueryNearestSurface(&nearestSurface_, p, d);
    }
    return d > nearestSurface_.distance;
}
