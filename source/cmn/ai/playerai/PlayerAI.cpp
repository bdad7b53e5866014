// The player AI record.
#include "cmn/ai/playerai/PlayerAI.h"

#include "cmn/ai/actors/CanSkate.h"
#include "cmn/ai/actors/Net.h"
#include "cmn/ai/bodies/Trajectory.h"

#include <cassert>

void PlayerAI::UpdateFrames()
{
    const tNet* attacked = player_->GetAttackedNet();
    assert(attacked);
    const ZK::Math::Vector3& p = player_->GetBody()->GetPosition();
    const bool towardsPositive = attacked->GetBody()->GetPosition().z >= 0.0f;
    ownX_ = towardsPositive ? -p.x : p.x;
    ownZ_ = towardsPositive ? p.z : -p.z;
    mirroredX_ = -ownX_;
    mirroredZ_ = -ownZ_;
}

std::uint8_t PlayerAI::GetThreatOctants(std::int32_t set) const
{
    assert(set >= 0 && set < kThreatOctantSets);
    return threatOctants_[set];
}

void PlayerAI::SetThreatOctants(std::int32_t set, std::uint8_t octants)
{
    assert(set >= 0 && set < kThreatOctantSets);
    threatOctants_[set] = octants;
}
