// The shoot machine's mode and carry timer.
#include "cmn/ai/shooting/ShootMachine.h"

#include "cmn/ai/actors/ActorConditions.h"
#include "cmn/ai/actors/CanSkate.h"
#include "cmn/ai/actors/Skater.h"
#include "cmn/ai/match/MatchRecord.h"

#include <cassert>

void CShootMachine::SetState(std::int32_t mode)
{
    const std::int32_t now = g_matchRecord.frameCounter;
    // A negative start marks a stopped timer. The first SetState after it restarts the timer at
    // the current frame with the carried count at 0.
    if (startTick_ < 0) {
        startTick_ = now;
        carriedTicks_ = 0.0f;
    }
    if (IsPuckCarrier(owner_)) {
        mode_ = mode;
        carriedTicks_ += 1.0f;
    } else if (now - startTick_ >= 0) {
        mode_ = mode;
    }
}

CountingHandler& CShootMachine::GetEmbeddedState(std::int32_t n)
{
    assert(n >= 0 && n < kEmbeddedStates);
    return embedded_[n];
}

void SetStateTimerMode(CShootMachine* machine, std::int32_t mode)
{
    if (mode < 0) return;
    if (mode == CShootMachine::kModeIdle) {
        machine->mode_ = mode;
        // Stopping the timer makes the next SetState start it again from 0.
        machine->startTick_ = -1;
        return;
    }
    machine->SetState(mode);
}

void ResetActorStateTimer(CAIObject* actor)
{
    const auto* skater = dynamic_cast<const tSkater*>(actor);
    // dynamic_cast gives null for actors that are not skaters, and those actors are left alone.
    if (CShootMachine* machine = skater ? skater->GetShootMachine() : nullptr) machine->SetState(0);
}
