// How an actor starts a scripted animation: the request (animation number,
// play mode, rate, start and blend time) goes to the actor's animation, and
// the machine takes the per-tick movement callback and the one run at the
// animation's end. So far the request is played at once; the hand-over to
// the current state's start comes with the states that take it.
#pragma once

#include "cmn/ai/states/ActorStateMachine.h"
#include "cmn/core/math/Vector.h"

#include <cstdint>

class tThinkingBiped;

// Nothing without an animation controller. The target is what the
// animation aims at; none so far takes it.
void StartActorAnimation(tThinkingBiped* actor, std::int32_t number, std::int32_t playMode, float rate, float start,
                         float blend, CActorStateMachine::MotionCallback eventCallback,
                         CActorStateMachine::MotionCallback finishCallback,
                         const ZK::Math::Vector3* target = nullptr);
