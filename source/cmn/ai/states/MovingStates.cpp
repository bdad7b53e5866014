// Animation choices of the stopping and reversing movement states.
#include "cmn/ai/states/MovingStates.h"

#include "cmn/ai/actors/CanSkate.h"
#include "cmn/ai/actors/Net.h"
#include "cmn/ai/bodies/Trajectory.h"
#include "cmn/ai/context/AIMatchContext.h"
#include "cmn/ai/playerai/PlayerAI.h"
#include "cmn/ai/states/ActorStateMachine.h"
#include "cmn/ai/tactician/SectorHelpers.h"

#include <cassert>

namespace {

// Beyond this the stop turns right round (150 degrees).
constexpr float kStopTurnRoundAngle = 2.6179938f;
// The boards this near make the blue-line stop face along them.
constexpr float kBlueLineStopSurfaceReach = 480.0f;

bool IsRefereeOwner(const CActorStateMachine* machine)
{
    return machine->GetOwner()->GetKind() == kActorKindReferee;
}

bool IsCurrentTeamPlayer(const CActorStateMachine* machine)
{
    // The referee is excluded before the team is looked at, so it never counts as a current-team
    // player.
    return !IsRefereeOwner(machine) && IsCurrentTeam(machine->GetOwner()->GetTeam());
}

}  // namespace

std::int32_t ChooseReverseAnimation(const CActorStateMachine* machine)
{
    return IsRefereeOwner(machine) ? 1029 : 937;
}

std::int32_t ChooseStopAnimation(CActorStateMachine* machine)
{
    // The start time is cleared so that the stop state's GetStartValue makes this animation start
    // at 0.
    machine->SetAnimStartTime(0.0f);
    const CAngle a = machine->GetWantedHeading() - GetStateFacing(machine);
    const bool currentTeam = IsCurrentTeamPlayer(machine);
    // 2.618 radians is 150 degrees; a larger turn in either direction picks a turn-round
    // animation.
    if (a.Magnitude() > kStopTurnRoundAngle) {
        if (IsRefereeOwner(machine)) return 1034;
        return currentTeam ? 963 : 310;
    }
    static constexpr std::int32_t kStopAnimations[4] = {305, 304, 963, 963};
    const std::int32_t side = a.IsNonNegative() ? 1 : 0;
    const std::int32_t hand = machine->GetOwner()->HandTest() ? 1 : 0;
    // The index is (side XOR hand) + 2 for a current-team player. For example, a = 0.5 gives side
    // 1; with the hand bit 1 the index is 0, which is 305, and with hand bit 0 it is 1, which is
    // 304; a current-team player gets index 2 or 3, which are both 963.
    return kStopAnimations[(side ^ hand) + (currentTeam ? 2 : 0)];
}

float CStopAtSpeedState::GetStartValue(const CActorStateMachine* machine) const
{
    return machine->GetAnimStartTime();
}

std::int32_t ChooseSlowStopAnimation(const CActorStateMachine* machine)
{
    return IsCurrentTeamPlayer(machine) ? 963 : 303;
}

std::int32_t ChooseBrakeAnimation(const CActorStateMachine* machine)
{
    if (IsRefereeOwner(machine)) return 1039;
    return IsCurrentTeamPlayer(machine) ? 964 : 301;
}

// For example, a speed of 12 with 6 frames left gives -2.
float BrakeSpeedFactor(const CAIObject* actor, float framesLeft) { return -(actor->GetBody()->GetSpeed() / framesLeft); }

std::int32_t ChooseBlueLineStopAnimation(CActorStateMachine* machine)
{
    tCanSkate* skater = machine->GetSkatingOwner();
    const tNet* attacked = skater->GetAttackedNet();
    assert(attacked);
    const ZK::Math::Vector3& p = skater->GetBody()->GetPosition();
    // The point is the skater's own x and y with the attacked net's z, so the octant measures the
    // net's depth straight ahead of the skater.
    const std::int32_t octant = GetOctantToPoint(skater, {p.x, p.y, attacked->GetBody()->GetPosition().z});
    // Away from octant 0, and with no boards within 480, octant 7 gives 966 and any other gives
    // 965.
    if (octant != 0 && !skater->IsNearSurface(kBlueLineStopSurfaceReach)) return octant == 7 ? 966 : 965;
    const bool roleOne = skater->IsRoleOne();
    const PlayerAI* record = skater->GetPlayerAI();
    assert(record);
    // A positive own-frame x gives 965 for role one; otherwise the two animations swap.
    if (record->GetOwnFrameX() > 0.0f) return roleOne ? 965 : 966;
    return roleOne ? 966 : 965;
}

float CBlueLineStopState::GetStartValue(const CActorStateMachine* machine) const
{
    // The blue-line choice does not reset the start time, so this returns whatever value the
    // machine last stored.
    return machine->GetAnimStartTime();
}
