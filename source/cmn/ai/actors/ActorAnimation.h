// StartActorAnimation: how the AI starts a scripted animation on a thinking
// actor: the request (animation, play mode, rate, start, blend time, the
// update callback watching for its events and end, the motion callback that
// moves the body each tick, and a user triple) runs under the actor's idle
// state. So far the request reaches the actor's state machine (its motion
// callback) and animation controller; the update callback and the user
// triple have no holder yet.
#pragma once

#include "cmn/ai/states/ActorStateMachine.h"

#include <cstdint>

class tThinkingBiped;

using ActorUpdateCallback = void (*)(tThinkingBiped* actor);

struct ActorAnimationUser {
    std::int32_t word;
    std::int32_t pointer;
    std::int32_t listener;
};

// Play-mode bit 2 follows the actor's HandTest; control flags 4 and 0x10 are
// cleared; the controller plays at 1 / rate.
void StartActorAnimation(tThinkingBiped* actor, std::int32_t animation, std::int32_t playMode, float rate, float start,
                         float blend, ActorUpdateCallback update, CActorStateMachine::MotionCallback motion,
                         const ActorAnimationUser& user = {});
