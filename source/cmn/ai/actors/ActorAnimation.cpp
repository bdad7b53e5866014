// Scripted animations of the thinking actors.
#include "cmn/ai/actors/ActorAnimation.h"

#include "cmn/ai/actors/ThinkingBiped.h"
#include "cmn/ai/control/PlayStateRecord.h"
#include "cmn/anim/PlayerAnimationInterface.h"

std::int32_t StartActorAnimation(tThinkingBiped* actor, std::int32_t number, std::int32_t playMode, float rate,
                                 float start, float blend, CActorStateMachine::MotionCallback,
                                 CActorStateMachine::MotionCallback movement, const ZK::Math::Vector3*)
{
    // This check comes before any change, so an actor without a controller keeps its motion
    // callback and control flags.
    PlayerAnimationInterface* controller = actor->GetAnimationController();
    if (!controller) return 0;
    // The movement callback is installed before the animation starts.
    actor->GetStateMachine()->SetMotionCallback(movement);
    if (PlayStateRecord* control = actor->GetControlRecord())
        control->flags &= static_cast<std::uint8_t>(~(kControlScriptedAnimation | kControlUnconstrained));
    // The rate is set on the controller before Play.
    controller->SetRate(rate);
    controller->Play(PlayerAnimationRequest{number, playMode, 0, start, blend, nullptr});
    // 1 is returned once the request has been handed to the controller.
    return 1;
}
