// The actor state machine's construction, reset and helpers.
#include "cmn/ai/states/ActorStateMachine.h"

#include "cmn/ai/actors/CanSkate.h"
#include "cmn/ai/playerai/PlayerAI.h"
#include "cmn/ai/puck/PuckReception.h"
#include "cmn/ai/rink/RinkGeometry.h"
#include "cmn/ai/states/ActorState.h"
#include "cmn/ai/tables/ActorTables.h"

#include <cassert>

CActorStateMachine::CActorStateMachine(tThinkingBiped* owner)
    : current_(GetActorState(kStandAndGlideState)),
      owner_(owner),
      lastBlendTime_(DefaultBlendTime()),
      nextBlendTime_(DefaultBlendTime())
{
}

void CActorStateMachine::Reset()
{
    current_ = GetActorState(kStandAndGlideState);
    // Both state pointers are cleared so that no state from before the reset is later taken as the
    // request or as the one to return to.
    requested_ = previous_ = nullptr;
    ticksInState_ = 0;
    headingDifference_ = wantedHeading_ = kZeroAngle;
    turnDirection_ = 0;
    animStartTime_ = 0.0f;
    lastBlendTime_ = nextBlendTime_ = DefaultBlendTime();
    // Clearing both callbacks means a scripted animation that was running can no longer drive the
    // owner or fire its end callback after the reset.
    motionCallback_ = finishCallback_ = nullptr;
}

void CActorStateMachine::CallStateSlot5()
{
    // Slots 0 to 40 are the players and the referee; the crowd member, coaches, nets and puck
    // never run a state's movement, and a null current state is skipped.
    if (owner_->GetSlot() < kCrowdSlot && current_) current_->Move(this);
}

bool CActorStateMachine::CallStateSlot8() const { return current_ && current_->GetFlag(); }

void CActorStateMachine::RequestIdle()
{
    CActorState* idle = GetActorState(kIdleState);
    // The previous state moves only on a real change, so requesting idle while already idle keeps
    // the state from before idle as the previous one.
    if (current_ != idle) previous_ = current_;
    current_ = idle;
    requested_ = nullptr;
}

void CActorStateMachine::RestartIdle()
{
    CActorState* idle = GetActorState(owner_->GetKind() == kActorKindGoalie ? kGoalieStanceState : kStandAndGlideState);
    // Unlike RequestIdle, the idle is also left as the request; only the motion callback is
    // cleared, and the finish callback stays.
    requested_ = idle;
    if (current_ != idle) previous_ = current_;
    current_ = idle;
    motionCallback_ = nullptr;
}

tCanSkate* CActorStateMachine::GetSkatingOwner() const
{
    // The check is an assert only, and the cast itself is unchecked.
    assert(owner_->GetSlot() < kCrowdSlot);
    return static_cast<tCanSkate*>(owner_);
}

CAngle GetStateFacing(const CActorStateMachine* machine)
{
    const tThinkingBiped* owner = machine->GetOwner();
    // For example, a wanted heading of 30 degrees gives 210 degrees.
    if (owner->GetKind() == kActorKindReferee) return kAngle180Degrees + machine->GetWantedHeading();
    const tCanSkate* skater = machine->GetSkatingOwner();
    const tCanSkate* carrier = g_puckReception.receiver;
    // The receiver must be another skater, and both of them must be past the attacking blue line;
    // a skater that holds the puck itself falls through.
    if (carrier && carrier != skater && IsBeyondAttackingBlueLine(carrier) && IsBeyondAttackingBlueLine(skater)) {
        return CAngle(HeadingFromActorToActor(skater, carrier));
    }
    return owner->AttacksPositiveEnd() ? kZeroAngle : kAngle180Degrees;
}

bool HasCustomMovementProfile(const tThinkingBiped* actor)
{
    // The states are compared by singleton pointer.
    return actor->GetStateMachine()->GetCurrentState() != GetActorState(kIdleState);
}
