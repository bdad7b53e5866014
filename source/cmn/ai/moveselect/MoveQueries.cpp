// Puck prediction, move instances, the puck-side window and the rush value.
#include "cmn/ai/moveselect/MoveQueries.h"

#include "cmn/ai/actors/ActorConditions.h"
#include "cmn/ai/actors/CanSkate.h"
#include "cmn/ai/actors/Net.h"
#include "cmn/ai/actors/Puck.h"
#include "cmn/ai/bodies/Trajectory.h"
#include "cmn/ai/math/Angle.h"
#include "cmn/ai/puckpath/PuckPredictor.h"
#include "cmn/ai/rink/RinkGeometry.h"
#include "cmn/ai/skatertree/OtherTeamsRushFlagIsSet.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/tactician/Tactician.h"
#include "cmn/ai/tuning/AITuning.h"
#include "cmn/physics/game/AngleHelpers.h"

namespace {

// The last point of the puck path.
constexpr std::int32_t kLastPredictedPoint = 59;
// Squared: the carrier's net within 960 of the puck.
constexpr float kPuckNearNetSq = 921600.0f;

// The window of octant 1 and the sign tests of octants 0 and 4.
bool PuckInOctantOneWindow(const tCanSkate* actor, bool wide, CAngle toNet, CAngle toPuck)
{
    // A wide window admits the puck up to 60 degrees either side of its centre, a narrow one 45.
    const CAngle half = wide ? kAngle60Degrees : kAngle45Degrees;
    const CAngle side = actor->IsRoleOne() ? kAngle270Degrees : kAngle90Degrees;
    // The window is centred a quarter turn off the net's direction, on the side the role gives.
    // For example, a role that is not one, with toNet 0, centres at -90 degrees, so a toPuck of
    // -100 gives -10 and falls inside.
    const CAngle relative = toPuck - (toNet - side);
    return IsAngleBetween((-half).Value(), half.Value(), relative.Value());
}

}  // namespace

void PredictPuckPositionAt(ZK::Math::Vector3* record, std::int32_t n)
{
    // A loose puck, a missing puck or an unknown carrier slot uses the predicted path instead of
    // extrapolation.
    const CAIObject* carrier = g_aiPuck ? GetActorBySlot(g_aiPuck->GetCarrierSlot()) : nullptr;
    if (!carrier) {
        *record = GetPredictedPuckPoint(n < kLastPredictedPoint ? n : kLastPredictedPoint);
        return;
    }
    const CTrajectory* body = carrier->GetBody();
    const ZK::Math::Vector3& p = body->GetPosition();
    const ZK::Math::Vector3& v = body->GetVelocity();
    const float steps = static_cast<float>(n);
    *record = {p.x + steps * v.x, p.y + steps * v.y, p.z + steps * v.z};
}

const MoveInstance* FindMoveInstance(const MoveInstance* list, std::int32_t count, const CAIObject* actor,
                                     std::int8_t keyByte, std::int32_t keyWord)
{
    for (std::int32_t i = 0; i < count; ++i)
        if (list[i].actor == actor && list[i].keyByte == keyByte && list[i].keyWord == keyWord) return &list[i];
    return nullptr;
}

std::int32_t CollectMoveInstances(const MoveInstance* list, std::int32_t count, std::int32_t key, MoveInstance* out)
{
    std::int32_t found = 0;
    for (std::int32_t i = 0; i < count; ++i)
        if (list[i].keyWord == key) out[found++] = list[i];
    return found;
}

bool PuckSideWindowTest(const tCanSkate* actor)
{
    // Only the carrier answers; every other actor, and any actor when there is no puck, gets
    // false.
    if (!IsPuckCarrier(actor) || !g_aiPuck) return false;
    const CAIObject* net = actor->GetAttackedNet();
    if (!net) return false;
    const CAngle toNet(RelativeHeadingTo(actor, net->GetBody()->GetPosition()));
    // The octant of the net's direction chooses which test below applies.
    const std::int32_t octant = GetHeadingOctant(actor, toNet.Value());
    const CAngle toPuck(RelativeHeadingTo(actor, g_aiPuck->GetBody()->GetPosition()));
    const float side = actor->GetRoleRecord().sideValue;
    // The window is wide when the side value's sign suits the role: positive for role zero,
    // negative otherwise.
    const bool wide = actor->IsRoleZero() ? side > 0.0f : side < 0.0f;
    const bool pastEnd = actor->GetTactician()->IsPastEnd();
    switch (octant) {
    case 0:
        // Past the end, octant 0 never counts the puck as on its side.
        if (pastEnd) return false;
        // Within 960 of the net (921600 squared), only the puck's side of the facing decides,
        // mirrored by role.
        if (ActorDistanceSqXZ(g_aiPuck, net) < kPuckNearNetSq)
            return actor->IsRoleOne() ? toPuck.IsNonNegative() : toPuck.IsNegative();
        return PuckInOctantOneWindow(actor, wide, toNet, toPuck);
    case 1:
        return PuckInOctantOneWindow(actor, wide, toNet, toPuck);
    case 2:
    case 3:
        // Octants 2 and 3 always count, while 5 and above never do.
        return true;
    case 4:
        return actor->IsRoleOne() ? toPuck.IsNegative() : toPuck.IsNonNegative();
    default:
        return false;
    }
}

float ChooseRushValue(const tCanSkate* actor)
{
    const float first = g_aiTuning.rushValue[0];
    const float second = g_aiTuning.rushValue[1];
    // The carrier and user-controlled actors skip the rush condition.
    if (IsPuckCarrier(actor) || !actor->IsComputerControlled()) return first;
    if (actor->GetKind() != kActorKindSkater) return second;
    const OtherTeamsRushFlagIsSet condition;
    // The condition's answer is compared against 1.0, and an answer near 1 means the other team's
    // rush flag is set.
    return CAngle(condition.Evaluate(actor)).IsNear(1.0f) ? second : first;
}
