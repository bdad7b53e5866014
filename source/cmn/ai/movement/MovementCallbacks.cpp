// Movement callbacks of the actor states.
#include "cmn/ai/movement/MovementCallbacks.h"

#include "cmn/ai/actors/CanSkate.h"
#include "cmn/ai/bodies/SkelTrajectory.h"
#include "cmn/ai/bodies/Trajectory.h"
#include "cmn/ai/control/PlayStateRecord.h"
#include "cmn/ai/movement/RinkConstraint.h"
#include "cmn/ai/rink/RinkGeometry.h"
#include "cmn/ai/tuning/AITuning.h"

namespace {

// Whatever the turning callback's target, it skates at this speed.
constexpr float kTurningSpeed = 24.0f;

tCanSkate* SkatingActor(tThinkingBiped* actor) { return actor->GetTactician()->GetSkatingOwner(); }

void SlowDownBy(tThinkingBiped* actor, float factor)
{
    tCanSkate* skater = SkatingActor(actor);
    CTrajectory* body = skater->GetBody();
    body->SetSpeed(body->GetSpeed() * factor);
    ConstrainActorToRink(skater);
}

}  // namespace

void SlowDownA(tThinkingBiped* actor) { SlowDownBy(actor, g_aiTuning.slowDownFactor[0]); }

void SlowDownB(tThinkingBiped* actor) { SlowDownBy(actor, g_aiTuning.slowDownFactor[1]); }

void SlowDownC(tThinkingBiped* actor) { SlowDownBy(actor, g_aiTuning.slowDownFactor[2]); }

void TurnTowardsTarget(tThinkingBiped* actor)
{
    tCanSkate* skater = SkatingActor(actor);
    CTrajectory* body = skater->GetBody();
    const CAngle wanted(HeadingFromActorTo(skater, skater->GetTactician()->GetTarget()));
    const CAngle turn = wanted - body->GetFacing();
    if (turn.Magnitude() <= kAngle5Degrees.Value())
        body->SetFacing(wanted);
    else
        body->SetFacing(turn.IsNonNegative() ? body->GetFacing() + kAngle5Degrees : body->GetFacing() - kAngle5Degrees);
    body->SetSpeed(kTurningSpeed);
    ConstrainActorToRink(skater);
}

void AddSpeedNearTarget(tThinkingBiped* actor)
{
    tCanSkate* skater = SkatingActor(actor);
    const CTactician* goal = skater->GetTactician();
    if (MoveGoal::IsNearTarget(goal) && goal->IsNotStarted()) skater->GetBody()->AddSpeed(g_aiTuning.nearTargetSpeedAdd);
    ConstrainActorToRink(skater);
}

void TurnStep(tThinkingBiped* actor)
{
    auto* body = static_cast<CSkelTrajectory*>(actor->GetBody());
    body->StepTurn();
    body->Update();
}

void IdleStep(tThinkingBiped*) {}
void LoopAnimationCallback(tThinkingBiped* actor)
{
    if (!actor->GetAnimationFlag()) return;
    PlayStateRecord* control = actor->GetControlRecord();
    if (control) control->flags = static_cast<std::uint8_t>(control->flags & ~kControlScriptedAnimation);
    actor->StartAnimation(kIdleLoopAnimation, kIdleLoopPlayMode, nullptr, &LoopAnimationCallback, 1.0f, 0.0f);
    if (control) control->flags = static_cast<std::uint8_t>(control->flags | kControlScriptedAnimation);
}
