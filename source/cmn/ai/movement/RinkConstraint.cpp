// The rink constraint.
#include "cmn/ai/movement/RinkConstraint.h"

#include "cmn/ai/actors/AIObject.h"
#include "cmn/ai/actors/CanSkate.h"
#include "cmn/ai/arena/RinkZones.h"
#include "cmn/ai/bodies/Trajectory.h"
#include "cmn/ai/control/PlayStateRecord.h"
#include "cmn/ai/math/ScalarMath.h"
#include "cmn/ai/rink/RinkGeometry.h"

namespace {

// A value beyond the limit on either side becomes the limit with the value's sign, and anything
// within passes unchanged; for example, -5000 held within 4770 gives -4770.
float HoldWithin(float value, float limit) { return AbsF(value) > limit ? limit * SignF(value) : value; }

}  // namespace

void ConstrainActorToRink(tCanSkate* actor)
{
    CTrajectory* body = actor->GetBody();
    // The body updates before the unconstrained check, so an actor that is not held still moves,
    // and a held actor is clamped at its updated position.
    body->Update();
    if (actor->GetControlRecord()->flags & kControlUnconstrained) return;
    const float radius = actor->GetRadius();
    ZK::Math::Vector3 p = body->GetPosition();
    // Subtracting the radius keeps the actor's edge, not its centre, inside the rink; for example,
    // a radius of 30 holds z within 4770.
    p.x = HoldWithin(p.x, g_rinkDimensions.xMax - radius);
    p.z = HoldWithin(p.z, kRinkHalfLength - radius);
    body->SetPosition(p);
}

ZK::Math::Vector3 ClampPredictionToRink(const CAIPrediction* prediction, float ticks)
{
    ZK::Math::Vector3 p = prediction->target->PredictPosition(ticks);
    // No radius is subtracted because a predicted point has no reach of its own.
    p.x = HoldWithin(p.x, g_rinkDimensions.xMax);
    p.z = HoldWithin(p.z, kRinkHalfLength);
    return p;
}
