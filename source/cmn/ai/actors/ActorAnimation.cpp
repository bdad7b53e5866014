// Scripted animation starts.
#include "cmn/ai/actors/ActorAnimation.h"

#include "cmn/ai/actors/ThinkingBiped.h"
#include "cmn/ai/control/PlayStateRecord.h"
#include "cmn/anim/PlayerAnimationInterface.h"

namespace {

constexpr std::int32_t kPlayModeHandBit = 0x4;

}  // namespace

void StartActorAnimation(tThinkingBiped* actor, std::int32_t animation, std::int32_t playMode, float rate, float start,
                         float blend, ActorUpdateCallback /*update*/, CActorStateMachine::MotionCallback motion,
                         const ActorAnimationUser& /*user*/)
{
    actor->GetStateMachine()->SetMotionCallback(motion);
    if (PlayStateRecord* control = actor->GetControlRecord())
        control->flags &= static_cast<std::uint8_t>(~(kControlScriptedAnimation | kControlUnconstrained));
    const std::int32_t mode = actor->HandTest() ? playMode | kPlayModeHandBit : playMode & ~kPlayModeHandBit;
    PlayerAnimationInterface* controller = actor->GetAnimationController();
    if (!controller) return;
    controller->SetRate(1.0f / rate);
    controller->Play({animation, mode, 0, start, blend, nullptr});
}
