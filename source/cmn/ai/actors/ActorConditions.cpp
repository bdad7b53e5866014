// Conditions on actors.
#include "cmn/ai/actors/ActorConditions.h"

#include "cmn/ai/actors/CanSkate.h"
#include "cmn/ai/actors/Net.h"
#include "cmn/ai/actors/Player.h"
#include "cmn/ai/actors/Puck.h"
#include "cmn/ai/bodies/Trajectory.h"
#include "cmn/ai/math/ScalarMath.h"
#include "cmn/ai/pairs/PairManager.h"
#include "cmn/ai/rink/RinkGeometry.h"
#include "cmn/ai/states/ActorState.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/tactician/SectorHelpers.h"
#include "cmn/ai/tuning/AITuning.h"

namespace {

// The states in which an actor is busy with a move of its own.
bool IsEngagingState(std::int32_t state)
{
    // These state indices count as busy. Index -1, for no state, matches none of them.
    return state == 1 || state == 4 || state == 7 || state == 8 || state == 10;
}

// A freeze may run only while the actor stands in this state.
constexpr std::int32_t kFrozenStandingState = 5;

// The end zone of IsDeepInEndZone.
constexpr float kEndZoneSideMargin = 192.0f;
// With margin.z 100, the actor counts as deep from |z| 3788 to 4192.
constexpr float kEndZoneDepth = 3888.0f;
constexpr float kEndZoneBack = 4192.0f;

// The body's velocity along the heading h.
float VelocityAlong(const CAIObject* actor, float h)
{
    const CTrajectory* body = actor->GetBody();
    // The body's speed is scaled by the cosine between h and the body's heading, not its velocity
    // direction. For example, speed 10 facing h gives 10, and facing opposite gives -10.
    return body->GetVelocity().Length() * CosF(WrapAngle(h - body->GetHeading().Value()));
}

}  // namespace

bool IsPuckCarrier(const CAIObject* actor)
{
    // A null actor or a missing puck gives false before any slot is read.
    return g_aiPuck && actor && g_aiPuck->GetCarrierSlot() == actor->GetSlot();
}

bool IsSameTeamAsCarrier(const CAIObject* actor)
{
    // When the puck is missing or no actor is found for the carrier slot, the result is false.
    const CAIObject* carrier = g_aiPuck ? GetActorBySlot(g_aiPuck->GetCarrierSlot()) : nullptr;
    return carrier && carrier->GetTeam() == actor->GetTeam();
}

bool IsActorUnengaged(const tCanSkate* actor)
{
    const CActorState* current = actor->GetStateMachine()->GetCurrentState();
    // With no current state, -1 is used; it is not engaging and is not the frozen standing state
    // 5.
    const std::int32_t state = current ? current->GetIndex() : -1;
    if (IsEngagingState(state)) return false;
    // The pair manager may be absent, and then pairing never blocks the actor.
    if (g_pairManager && g_pairManager->IsLeadingPair(actor)) return false;
    if (actor->GetLineChangeState() != 0) return false;
    // A frozen time of 0 or below means no freeze runs. A running freeze still leaves the actor
    // free while it stands in state 5.
    return actor->GetFrozenTime() <= 0 || state == kFrozenStandingState;
}

std::int32_t GetOppositeSector(const tCanSkate* actor, const ZK::Math::Vector3& point)
{
    // With the octant in 0 to 7, adding four and wrapping gives the one opposite; for example, 6
    // becomes 2.
    return (GetOctantToPoint(actor, point) + 4) % 8;
}

// For example, 10 and 24 pass, 26 is out of range, and 13 is odd.
bool IsEvenCode(std::int32_t code) { return code >= 10 && code <= 24 && code % 2 == 0; }

bool IsOddCode(std::int32_t code) { return code >= 11 && code <= 25 && code % 2 != 0; }

bool IsOnOwnSide(const tCanSkate* actor)
{
    // The test compares the half with the role. For example, x = 50 gives true for role 0 and
    // false for role 1; both results are inverted for a team attacking the negative end.
    const bool side = (actor->GetBody()->GetPosition().x >= 0.0f) != (actor->GetRole() == 1);
    return actor->AttacksPositiveEnd() ? side : !side;
}

bool IsTargetOnOwnSide(const tCanSkate* actor)
{
    // The target's octant from the actor stands in for the half of the rink: behind means not
    // ahead.
    const bool ahead = !IsBehindOctant(GetOctantToPoint(actor, actor->GetTactician()->GetTarget()));
    const bool side = ahead != (actor->GetRole() == 1);
    return actor->AttacksPositiveEnd() ? side : !side;
}

bool IsAboveSpeedRatio(const CAIObject* actor)
{
    // The comparison is strict, so a speed whose ratio equals the tuning's ratio does not count.
    return actor->GetBody()->GetSpeed() / g_aiTuning.speedRatioScale > g_aiTuning.speedRatio;
}

bool IsDeepInEndZone(const tCanSkate* actor, const ZK::Math::Vector3& margin)
{
    const ZK::Math::Vector3& p = actor->GetBody()->GetPosition();
    // With margin.x 100, the actor must have |x| of 292 or less.
    if (AbsF(p.x) > margin.x + kEndZoneSideMargin) return false;
    const tNet* own = actor->GetOwnNet();
    // Halves are compared by sign tests, so z = 0 falls on the positive half.
    if ((p.z >= 0.0f) != (own->GetBody()->GetPosition().z >= 0.0f)) return false;
    const float depth = AbsF(p.z);
    return depth >= kEndZoneDepth - margin.z && depth <= kEndZoneBack;
}

float GetClosingSpeed(const CAIObject* actor, const CAIObject* other)
{
    const float h = HeadingFromActorToActor(actor, other);
    // The result is positive when the two close in and negative when they separate.
    return VelocityAlong(actor, h) - VelocityAlong(other, h);
}

bool CanStartPendingActionBefore(const tPlayer* actor, std::int8_t limit)
{
    const PendingAction* action = actor->GetPendingAction();
    // Only an action in state 0 qualifies; a missing one gives false.
    if (!action || action->state != 0) return false;
    // The time left is truncated to whole frames. For example, value 20 with 15.7 left gives 20 -
    // 15 = 5, which is below limit 6, so the result is true.
    return action->value - static_cast<std::int32_t>(actor->GetAnimationTimeLeft()) < limit;
}
