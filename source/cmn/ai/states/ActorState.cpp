// The state singletons and the state bases.
#include "cmn/ai/states/ActorState.h"

#include "cmn/ai/actors/ThinkingBiped.h"

namespace {

// The table stays empty until each state's constructor registers itself.
CActorState* g_actorStateSingletons[kActorStateCount] = {};

}  // namespace

CActorState* GetActorState(std::int32_t index)
{
    // Out-of-range indexes return null instead of reading past the table.
    return index >= 0 && index < kActorStateCount ? g_actorStateSingletons[index] : nullptr;
}

// A later state with the same index replaces the earlier entry.
CActorState::CActorState(ActorStateIndex index) : index_(index) { g_actorStateSingletons[index] = this; }

CActorState::~CActorState()
{
    // Clears the entry only while it still points here, so destroying a replaced state leaves its
    // successor registered.
    if (g_actorStateSingletons[index_] == this) g_actorStateSingletons[index_] = nullptr;
}

void CActorState::Move(CActorStateMachine* machine)
{
    // The finish callback runs before the motion callback on each tick, both given the machine's
    // owner.
    if (CActorStateMachine::MotionCallback update = machine->GetFinishCallback()) update(machine->GetOwner());
    if (CActorStateMachine::MotionCallback callback = machine->GetMotionCallback()) callback(machine->GetOwner());
}

bool CActorState::GetFlag() const
{
    // E.g. the brake (4) and the drift (9) give true, and the blue-line stop (5) gives false.
    return (index_ >= kReverseSkatingState && index_ <= kBrakeState) || index_ == kDriftState;
}

// Movement states do no per-tick work unless they override this, and they skip the callbacks.
void CMovementState::Move(CActorStateMachine*) {}

float CMovementState::GetSpeedFactor(const CAIObject*, float) const { return 0.0f; }

float CMovementState::GetStartValue(const CActorStateMachine*) const { return 0.0f; }
