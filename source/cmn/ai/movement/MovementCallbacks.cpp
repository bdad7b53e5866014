// Movement callbacks of the actor states.
#include "cmn/ai/movement/MovementCallbacks.h"

#include "cmn/ai/actors/CanSkate.h"
#include "cmn/ai/bodies/SkelTrajectory.h"
#include "cmn/ai/bodies/Trajectory.h"
#include "cmn/ai/control/PlayStateRecord.h"
#include "cmn/ai/movement/RinkConstraint.h"
#include "cmn/ai/pairs/PairManager.h"
#include "cmn/ai/states/IdleRestart.h"
#include "cmn/ai/rink/RinkGeometry.h"
#include "cmn/ai/tuning/AITuning.h"

namespace {

// Whatever the turning callback's target, it skates at this speed.
constexpr float kTurningSpeed = 24.0f;

// The scripted animation flag cleared and the actor back to idle.
void EndScriptedAction(tThinkingBiped* actor)
{
    PlayStateRecord* control = actor->GetControlRecord();
    if (control) control->flags = static_cast<std::uint8_t>(control->flags & ~kControlScriptedAnimation);
    ResetActorToIdle(actor);
}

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

void EndActionOnAnimationEnd(tThinkingBiped* actor)
{
    if (actor->AnimationEndsWithin(g_aiTuning.animationEndTime)) EndScriptedAction(actor);
}

void EndActionAndStateOnAnimationEnd(tThinkingBiped* actor)
{
    if (!actor->AnimationEndsWithin(g_aiTuning.animationEndTime)) return;
    EndScriptedAction(actor);
    if (PlayStateRecord* control = actor->GetControlRecord()) control->state = 0;
}

void ReleasePairOnAnimationEnd(tThinkingBiped* actor)
{
    if (!actor->AnimationEndsWithin(g_aiTuning.animationEndTime)) return;
    const float left = actor->GetAnimationTimeLeft();
    if (g_pairManager) g_pairManager->ReleaseActor(actor, false);
    ResetActorToIdle(actor);
    actor->GetStateMachine()->SetAnimStartTime(left);
}

void ClearControlOnAnimationEnd(tThinkingBiped* actor)
{
    if (!actor->AnimationEndsWithin(g_aiTuning.animationEndTime)) return;
    if (PlayStateRecord* control = actor->GetControlRecord()) ClearControlTarget(control);
    ResetActorToIdle(actor);
}

void MarkActorFlagA(tThinkingBiped* actor) { actor->SetActorFlag(0, 1); }

void MarkActorFlagB(tThinkingBiped* actor) { actor->SetActorFlag(1, 1); }

void LoopAnimationCallback(tThinkingBiped* actor)
{
    if (!actor->GetAnimationFlag()) return;
    PlayStateRecord* control = actor->GetControlRecord();
    if (control) control->flags = static_cast<std::uint8_t>(control->flags & ~kControlScriptedAnimation);
    actor->StartAnimation(kIdleLoopAnimation, kIdleLoopPlayMode, nullptr, &LoopAnimationCallback, 1.0f, 0.0f);
    if (control) control->flags = static_cast<std::uint8_t>(control->flags | kControlScriptedAnimation);
}
