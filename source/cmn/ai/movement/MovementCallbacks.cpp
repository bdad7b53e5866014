// Movement callbacks of the actor states.
#include "cmn/ai/movement/MovementCallbacks.h"

#include "cmn/ai/actors/ActorConditions.h"
#include "cmn/ai/actors/CanSkate.h"
#include "cmn/ai/actors/Puck.h"
#include "cmn/ai/bodies/SkelTrajectory.h"
#include "cmn/ai/control/PlayStateRecord.h"
#include "cmn/ai/math/ScalarMath.h"
#include "cmn/ai/movement/RinkConstraint.h"
#include "cmn/ai/pairs/PairManager.h"
#include "cmn/ai/rink/RinkGeometry.h"
#include "cmn/ai/skaterplay/PendingMove.h"
#include "cmn/ai/states/ActorAnimationStart.h"
#include "cmn/ai/states/IdleRestart.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/tactician/SteerToHeading.h"
#include "cmn/ai/tuning/AITuning.h"
#include "cmn/anim/PlayerAnimationInterface.h"

namespace {

// Whatever the turning callback's target, it skates at this speed.
constexpr float kTurningSpeed = 24.0f;
// The pivot turns five times as fast in its animation's first frames.
constexpr float kPivotStartFrames = 5.0f;
constexpr float kPivotStartBoost = 5.0f;
// The stop sequences: the play mode of their animations, and how close to
// its end the first stop of the second phase hands over.
constexpr std::int32_t kStopPlayMode = 2;
// Used only for animation 244: the hand-over to 247 starts once 244 ends within this value.
constexpr float kStopFirstHandOver = 15.0f;
constexpr std::int32_t kStopControlState = 8;

tCanSkate* SkatingActor(tThinkingBiped* actor) { return actor->GetTactician()->GetSkatingOwner(); }

CSkelTrajectory* SkeletonBody(tCanSkate* skater) { return static_cast<CSkelTrajectory*>(skater->GetBody()); }

float CurrentFrame(const tCanSkate* skater)
{
    const PlayerAnimationInterface* controller = skater->GetAnimationController();
    return controller ? controller->GetCurrentFrame() : 0.0f;
}

void SlowDownBy(tThinkingBiped* actor, float factor)
{
    tCanSkate* skater = SkatingActor(actor);
    CTrajectory* body = skater->GetBody();
    // The speed is multiplied, so repeated calls decay it geometrically: a factor of 0.9 on a
    // speed of 20 gives 18, then 16.2; the rink constraint follows each change.
    body->SetSpeed(body->GetSpeed() * factor);
    ConstrainActorToRink(skater);
}

// The facing turned towards the wanted heading by at most the step, the
// shorter way round; the wanted heading itself when it is nearer.
CAngle TurnedTowards(CAngle facing, CAngle wanted, CAngle step)
{
    // The sign of wanted - facing picks the side. Example: facing 10 degrees, wanted 30 and step 5
    // give 15; with wanted at 12, the gap of 2 is within the step, so 12 is returned.
    const CAngle turn = wanted - facing;
    if (turn.Magnitude() <= step.Value()) return wanted;
    return turn.IsNonNegative() ? facing + step : facing - step;
}

// What the skater's control record says: flag 4 while a move is under way.
void SetControlFlag(tThinkingBiped* actor, std::uint8_t flag, bool on)
{
    PlayStateRecord* control = actor->GetControlRecord();
    if (!control) return;
    // Sets or clears only the given bits and leaves the other flags; an actor without a control
    // record is left alone.
    control->flags = static_cast<std::uint8_t>(on ? (control->flags | flag) : (control->flags & ~flag));
}

void SetControlState(tThinkingBiped* actor, std::int32_t state)
{
    if (PlayStateRecord* control = actor->GetControlRecord()) control->state = state;
}

// The scripted animation flag cleared and the actor back to idle.
void EndScriptedAction(tThinkingBiped* actor)
{
    SetControlFlag(actor, kControlScriptedAnimation, false);
    ResetActorToIdle(actor);
}

// Slow enough to end a stop: below the body's brake limit plus the margin.
bool SlowEnoughToFinishStop(tCanSkate* skater)
{
    // This is the same test BrakeStep uses to switch from braking to turning, so a stop moves on
    // once braking has ended.
    return skater->GetBody()->GetSpeed() < SkeletonBody(skater)->GetBrakeLimit() + g_aiTuning.brakeLimitMargin;
}

void StartStopAnimation(tCanSkate* skater, std::int32_t number, CActorStateMachine::MotionCallback movement)
{
    // Every stop animation gets StopSequenceStep as its follow-up, so the sequence advances one
    // animation at a time while the given movement callback drives the body.
    StartActorAnimation(skater, number, kStopPlayMode, 1.0f, 0.0f, CActorStateMachine::DefaultBlendTime(), movement,
                        StopSequenceStep);
    SetControlState(skater, kStopControlState);
    SetControlFlag(skater, kControlScriptedAnimation, true);
}

// The loop a person's actor coasts through; 0 where the loop is finished.
std::int32_t NextCoastingStop(std::int32_t number)
{
    // Examples: 248 or 249 loops on 249; 250 gives 0, so StopSequenceStep starts nothing; an
    // unlisted animation goes to 286, whose next is 287, which then loops.
    switch (number) {
    case 244: return 244;
    case 248:
    case 249: return 249;
    case 279:
    case 280: return 280;
    case 282:
    case 283: return 283;
    case 286:
    case 287: return 287;
    case 250:
    case 281:
    case 284:
    case 288: return 0;
    default: return 286;
    }
}

void EndStopSequence(tCanSkate* skater)
{
    skater->GetStateMachine()->RestartIdle();
    SetControlFlag(skater, kControlScriptedAnimation, false);
    SetControlState(skater, 0);
}

// A computer's actor: each stop brakes on into the one that finishes it.
void StepBrakingStop(tCanSkate* skater, std::int32_t number)
{
    const float lead = g_aiTuning.moveEndLeadTime;
    // Each stop hands over once to a finishing animation. 244 goes to 247 near its end; 248, 279,
    // 282 and 286 jump two numbers once slow enough; 249, 280, 283 and 287 step one number near
    // their end; 247, 250, 281, 284 and 288 end the sequence.
    switch (number) {
    case 244:
        if (skater->AnimationEndsWithin(kStopFirstHandOver)) StartStopAnimation(skater, 247, BrakeStep);
        return;
    case 248:
    case 279:
    case 282:
    case 286:
        if (SlowEnoughToFinishStop(skater)) StartStopAnimation(skater, number + 2, BrakeStep);
        return;
    case 249:
    case 280:
    case 283:
    case 287:
        if (skater->AnimationEndsWithin(lead)) StartStopAnimation(skater, number + 1, BrakeStep);
        return;
    case 247:
    case 250:
    case 281:
    case 284:
    case 288:
        if (skater->AnimationEndsWithin(lead)) EndStopSequence(skater);
        return;
    default: return;
    }
}

}  // namespace

void SlowDownA(tThinkingBiped* actor) { SlowDownBy(actor, g_aiTuning.slowDownFactor[0]); }

void SlowDownB(tThinkingBiped* actor) { SlowDownBy(actor, g_aiTuning.slowDownFactor[1]); }

void SlowDownC(tThinkingBiped* actor) { SlowDownBy(actor, g_aiTuning.slowDownFactor[2]); }

void TurnTowardsTarget(tThinkingBiped* actor)
{
    tCanSkate* skater = SkatingActor(actor);
    CTrajectory* body = skater->GetBody();
    // The target heading is recomputed on every call, so the facing follows a moving target and
    // closes by at most kAngle5Degrees per call.
    const CAngle wanted(HeadingFromActorTo(skater, skater->GetTactician()->GetTarget()));
    body->SetFacing(TurnedTowards(body->GetFacing(), wanted, kAngle5Degrees));
    body->SetSpeed(kTurningSpeed);
    ConstrainActorToRink(skater);
}

void AddSpeedNearTarget(tThinkingBiped* actor)
{
    tCanSkate* skater = SkatingActor(actor);
    const CTactician* goal = skater->GetTactician();
    // Speed is added only near the target and before the move has started; the rink constraint
    // applies either way.
    if (MoveGoal::IsNearTarget(goal) && goal->IsNotStarted()) skater->GetBody()->AddSpeed(g_aiTuning.nearTargetSpeedAdd);
    ConstrainActorToRink(skater);
}

void GlideStep(tThinkingBiped* actor)
{
    tCanSkate* skater = SkatingActor(actor);
    CSkelTrajectory* body = SkeletonBody(skater);
    body->UpdateFromAnimation();
    const PlayStateRecord* control = skater->GetControlRecord();
    // A missing control record counts as not frozen, so the body still turns.
    if (!control || !(control->flags & kControlHeadingFrozen)) body->StepTurn();
    ConstrainActorToRink(skater);
}

void TurnStep(tThinkingBiped* actor)
{
    CSkelTrajectory* body = SkeletonBody(SkatingActor(actor));
    body->UpdateFromAnimation();
    body->StepTurn();
    body->Update();
}

void TimedMoveStep(tThinkingBiped* actor)
{
    tCanSkate* skater = SkatingActor(actor);
    const PendingMove* move = GetPendingMove(skater);
    const float frame = CurrentFrame(skater);
    // A negative endFrame never ends the move here; otherwise, reaching endFrame resets control
    // before any body update.
    if (move && move->endFrame >= 0 && frame >= move->endFrame) {
        ResetActorControl(skater);
        return;
    }
    CSkelTrajectory* body = SkeletonBody(skater);
    body->UpdateFromAnimation();
    // The heading advances only after the blend frame, which is 0 without a pending move; with a
    // blendFrame of 4, the heading is held through frame 4.
    if (frame > (move ? move->blendFrame : 0.0f)) body->AdvanceHeading();
    ConstrainActorToRink(skater);
}

void ScaledMoveStep(tThinkingBiped* actor)
{
    tCanSkate* skater = SkatingActor(actor);
    CSkelTrajectory* body = SkeletonBody(skater);
    // The size factor scales only the animation-driven update and is set back to 1 before the
    // turn.
    body->SetSpeedScale(skater->GetSizeFactor());
    body->UpdateFromAnimation();
    body->SetSpeedScale(1.0f);
    body->StepTurn();
    ConstrainActorToRink(skater);
    // Checked after the body has moved, so the final step of the move is still applied.
    if (skater->AnimationEndsWithin(g_aiTuning.moveEndLeadTime)) ResetActorControl(skater);
}

void BrakeStep(tThinkingBiped* actor)
{
    tCanSkate* skater = SkatingActor(actor);
    CSkelTrajectory* body = SkeletonBody(skater);
    // The speed is read before the animation update, so both the brake decision and the decayed
    // speed use the incoming value, not the animated one.
    const float speed = body->GetSpeed();
    body->UpdateFromAnimation();
    // Below the brake limit plus the margin, the skater turns freely; at or above it, the heading
    // advances and the speed is multiplied by the decay factor, e.g. a decay of 0.9 on a speed of
    // 30 gives 27.
    if (speed < body->GetBrakeLimit() + g_aiTuning.brakeLimitMargin) {
        body->StepTurn();
    } else {
        body->AdvanceHeading();
        body->SetSpeed(speed * g_aiTuning.speedDecayFactor);
    }
    ConstrainActorToRink(skater);
}

void CoastStep(tThinkingBiped* actor) { SlowDownBy(actor, g_aiTuning.speedDecayFactor); }

void PivotToPuckStep(tThinkingBiped* actor)
{
    tCanSkate* skater = SkatingActor(actor);
    CTrajectory* body = skater->GetBody();
    // A rate of 2 degrees is about 0.035 radians per call, and five times that, about 0.175,
    // before frame 5.
    float step = DegToRad(g_aiTuning.pivotRateDegrees);
    if (CurrentFrame(skater) < kPivotStartFrames) step *= kPivotStartBoost;
    if (g_aiPuck) {
        const CAngle wanted(HeadingFromActorToActor(skater, g_aiPuck));
        body->SetFacing(TurnedTowards(body->GetFacing(), wanted, CAngle(step)));
    }
    body->SetSpeed(0.0f);
    ConstrainActorToRink(skater);
}

void SteerToTargetStep(tThinkingBiped* actor)
{
    tCanSkate* skater = SkatingActor(actor);
    CSkelTrajectory* body = SkeletonBody(skater);
    const PendingMove* move = GetPendingMove(skater);
    const float frame = CurrentFrame(skater);
    const float blend = move ? move->blendFrame : 0.0f;
    // Ending also needs the frame past blend + 1, so an endFrame inside the blend window does not
    // cut the move there; with a blendFrame of 6 and an endFrame of 5, the move ends only past
    // frame 7.
    if (move && move->endFrame >= 0 && frame >= move->endFrame && frame > blend + 1.0f) {
        ConstrainActorToRink(skater);
        ResetActorControl(skater);
        return;
    }
    const bool steers = move && (move->flags & kPendingMoveCarrierSteers) && IsPuckCarrier(skater) && frame > blend;
    // Until half a frame past the blend, or while the carrier steers, the animation drives the
    // body. After that the tactician's target does: the skater glides at the default speed once
    // near the target and past the end, and otherwise steers towards a heading at most
    // kAngle5Degrees closer.
    if (frame < blend + 0.5f || steers) {
        body->UpdateFromAnimation();
        if (steers) body->StepTurn();
    } else {
        const CTactician* goal = skater->GetTactician();
        if (MoveGoal::IsNearTarget(goal) && goal->IsPastEnd()) {
            body->SetSpeed(g_aiTuning.defaultGlideSpeed);
        } else {
            const CAngle wanted(HeadingFromActorTo(skater, goal->GetTarget()));
            SteerToHeading(skater, TurnedTowards(body->GetFacing(), wanted, kAngle5Degrees).Value(), 1.0f);
        }
    }
    ConstrainActorToRink(skater);
}

void StopSequenceStep(tThinkingBiped* actor)
{
    tCanSkate* skater = SkatingActor(actor);
    const PlayerAnimationInterface* controller = skater->GetAnimationController();
    if (!controller) return;
    const std::int32_t number = controller->GetListNumber();
    if (skater->IsComputerControlled()) {
        StepBrakingStop(skater, number);
        return;
    }
    // A person's actor moves on only near the end of each animation and then coasts; a 0 from
    // NextCoastingStop starts nothing further.
    if (!skater->AnimationEndsWithin(g_aiTuning.moveEndLeadTime)) return;
    if (const std::int32_t next = NextCoastingStop(number)) StartStopAnimation(skater, next, CoastStep);
}

void IdleStep(tThinkingBiped*) {}

// Unlike EndStopSequence, this also clears the pending move and leaves the control state alone;
// the result is the actor's kind.
std::int32_t ResetActorControl(tThinkingBiped* actor)
{
    SetControlFlag(actor, kControlScriptedAnimation, false);
    actor->GetStateMachine()->RestartIdle();
    if (PendingMove* move = GetPendingMove(actor)) ClearPendingMove(move);
    return actor->GetKind();
}

void EndActionOnAnimationEnd(tThinkingBiped* actor)
{
    if (actor->AnimationEndsWithin(g_aiTuning.animationEndTime)) EndScriptedAction(actor);
}

void EndActionAndStateOnAnimationEnd(tThinkingBiped* actor)
{
    if (!actor->AnimationEndsWithin(g_aiTuning.animationEndTime)) return;
    EndScriptedAction(actor);
    SetControlState(actor, 0);
}

void ReleasePairOnAnimationEnd(tThinkingBiped* actor)
{
    if (!actor->AnimationEndsWithin(g_aiTuning.animationEndTime)) return;
    // Read before the pair release and the idle reset change the animation, then passed to
    // SetAnimStartTime after them.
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
    // Nothing happens while the animation flag is clear; when it is set, the idle loop restarts
    // with this same callback, so it repeats each time the flag is raised.
    if (!actor->GetAnimationFlag()) return;
    SetControlFlag(actor, kControlScriptedAnimation, false);
    actor->StartAnimation(kIdleLoopAnimation, kIdleLoopPlayMode, nullptr, &LoopAnimationCallback, 1.0f, 0.0f);
    SetControlFlag(actor, kControlScriptedAnimation, true);
}
