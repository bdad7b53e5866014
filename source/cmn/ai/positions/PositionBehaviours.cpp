// Positional behaviours and the position net offset.
#include "cmn/ai/positions/PositionBehaviours.h"

#include "cmn/ai/actors/CanSkate.h"
#include "cmn/ai/actors/Net.h"
#include "cmn/ai/actors/Puck.h"
#include "cmn/ai/bodies/Trajectory.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/tactician/Tactician.h"

namespace {

// These are the hold goal's parameters: the target is the actor's present spot, so the speed scale
// is 0.
constexpr float kHoldSpeedScale = 0.0f;
constexpr std::int32_t kHoldGoalType = 1;
constexpr std::int32_t kHoldApproach = 1;
constexpr float kHoldWantedFacing = 1.0f;

// Each offset runs along z; EndSign gives it its direction.
constexpr float kFullNetOffset = 192.0f;
constexpr float kHalfNetOffset = 96.0f;

// +1 when the reference stands at z >= 0, else -1; 0 without one.
float EndSign(const CAIObject* reference)
{
    // With no reference net the sign is 0, so the offset comes out as 0.
    if (!reference) return 0.0f;
    return reference->GetBody()->GetPosition().z >= 0.0f ? 1.0f : -1.0f;
}

}  // namespace

// The order of the entries matches the index constants, and entry 1 stays null until it is
// installed.
PositionBehaviourTable g_positionBehaviourTable = {NoPositionBehaviour, nullptr, HoldPositionFacingPuck};

bool NoPositionBehaviour(tCanSkate* /*actor*/) { return false; }

bool HoldPositionFacingPuck(tCanSkate* actor)
{
    const ZK::Math::Vector3& p = actor->GetBody()->GetPosition();
    // The puck is passed as the object to face.
    SetMovementGoal(actor, p.x, p.z, kHoldSpeedScale, kHoldGoalType, kHoldApproach, g_aiPuck, kHoldWantedFacing);
    return true;
}

bool RunPositionBehaviour(PositionBehaviourRequest* request, tCanSkate* actor)
{
    const std::int32_t index = request->index;
    const PositionBehaviourFn behaviour =
        index >= 0 && index < kPositionBehaviourCount ? g_positionBehaviourTable[index] : nullptr;
    // The short-circuit leaves a null entry uncalled and makes the flag false.
    const bool flag = behaviour && behaviour(actor);
    // The pending flag is cleared whether or not a behaviour ran.
    request->pending = 0;
    return flag;
}

bool RunPositionBehaviour(tCanSkate* actor)
{
    PositionBehaviourRequest& request = actor->GetRoleRecord().behaviour;
    // Index 0 returns early, so its pending flag is left as it is.
    if (request.index == kNoPositionBehaviourIndex) return false;
    return RunPositionBehaviour(&request, actor);
}

float GetPositionNetOffset(const tCanSkate* actor)
{
    switch (actor->GetRoleRecord().positionCode) {
    case 0:
    case 2:
        // For example, a code-1 actor whose net stands at z = -3000 gets -96.
        return kFullNetOffset * EndSign(actor->GetOwnNet());
    case 1:
        return kHalfNetOffset * EndSign(actor->GetOwnNet());
    case 3:
        return kFullNetOffset * EndSign(actor->GetAttackedNet());
    case 5:
        return kHalfNetOffset * EndSign(actor->GetAttackedNet());
    default:
        // Code 4, codes from 6 up and negative codes all give 0.
        return 0.0f;
    }
}
