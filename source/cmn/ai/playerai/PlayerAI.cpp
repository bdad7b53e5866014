// The player AI record.
#include "cmn/ai/playerai/PlayerAI.h"

#include "cmn/ai/actors/CanSkate.h"
#include "cmn/ai/actors/Net.h"
#include "cmn/ai/bodies/Trajectory.h"
#include "cmn/ai/rink/RinkGeometry.h"
#include "cmn/ai/tactician/SectorHelpers.h"
#include "cmn/ai/tuning/AITuning.h"

#include <cassert>

void PlayerAI::UpdateFrames()
{
    const tNet* attacked = player_->GetAttackedNet();
    // The frames need a net to attack; debug builds stop here without one.
    assert(attacked);
    const ZK::Math::Vector3& p = player_->GetBody()->GetPosition();
    // A net at z >= 0 means the player attacks towards positive z. For example, a player at (100,
    // 500) gets own (-100, 500) and mirrored (100, -500); with the net at negative z he gets own
    // (100, -500).
    const bool towardsPositive = attacked->GetBody()->GetPosition().z >= 0.0f;
    ownX_ = towardsPositive ? -p.x : p.x;
    ownZ_ = towardsPositive ? p.z : -p.z;
    // The mirrored frame is always the own frame with both signs flipped.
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

bool IsBeyondAttackingBlueLine(const tCanSkate* actor)
{
    const PlayerAI* record = actor->GetPlayerAI();
    // A null record answers false rather than reading an unset frame.
    return record && record->GetOwnFrameZ() > kBlueLineDepth;
}

namespace {

constexpr std::int32_t kPairMiddleSet = 1;
constexpr std::int32_t kPairOuterSet = 2;
constexpr float kPairEngageScale = 40.0f * 48.0f;
// This is squared because it is compared with the squared distance, so no square root is needed.
constexpr float kPairFarDistanceSq = 1920.0f * 1920.0f;

bool SetHoldsOctant(const PlayerAI* record, std::int32_t set, std::int32_t octant)
{
    return record && (record->GetThreatOctants(set) & OctantBit(octant)) != 0;
}

}  // namespace

bool IsCheckPairInRange(const PlayerAI& record, const tCanSkate* other)
{
    const tCanSkate* player = record.GetPlayer();
    assert(player && other);
    const std::int32_t a = GetOctantToPoint(player, other->GetBody()->GetPosition());
    // A middle-set hit answers true without measuring the distance.
    if (SetHoldsOctant(&record, kPairMiddleSet, a)) return true;
    const float d = ActorDistanceSqXZ(player, other);
    const std::int32_t e = GetOctantToPoint(other, player->GetBody()->GetPosition());
    // For example, an engageRange of 1 gives a reach of 1920, the same as the far distance.
    const float reach = g_aiTuning.engageRange * kPairEngageScale;
    const PlayerAI* theirs = other->GetPlayerAI();
    // The other player may have no record; SetHoldsOctant then answers false for his side.
    if (d > reach * reach) return SetHoldsOctant(&record, kPairOuterSet, a) || SetHoldsOctant(theirs, kPairOuterSet, e);
    // This branch is reached only when the reach is above 1920 and the distance lies between 1920
    // and the reach.
    if (d > kPairFarDistanceSq) return SetHoldsOctant(&record, kPairOuterSet, a) || SetHoldsOctant(theirs, kPairMiddleSet, e);
    // Within 1920, and outside the middle set, the pair is never in range.
    return false;
}
