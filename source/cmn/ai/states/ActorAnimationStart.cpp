// Scripted animation starts.
#include "cmn/ai/states/ActorAnimationStart.h"

#include "cmn/ai/actors/ThinkingBiped.h"
#include "cmn/anim/PlayerAnimationInterface.h"

void StartActorAnimation(tThinkingBiped* actor, std::int32_t number, std::int32_t playMode, float rate, float start,
                         float blend, CActorStateMachine::MotionCallback eventCallback,
                         CActorStateMachine::MotionCallback finishCallback, const ZK::Math::Vector3*)
{
    CActorStateMachine* machine = actor->GetStateMachine();
    // The machine goes idle first; on each tick the idle state's Move runs the callbacks installed
    // next.
    machine->RequestIdle();
    machine->SetMotionCallback(eventCallback);
    machine->SetFinishCallback(finishCallback);
    PlayerAnimationInterface* animation = actor->GetAnimationController();
    // Without a controller, the machine stays idle with the callbacks set, but nothing plays.
    if (!animation) return;
    // The third field and the last pointer are always 0 and null here.
    animation->Play({number, playMode, 0, start, blend, nullptr});
    animation->SetRate(rate);
}
