// How an actor starts a scripted animation: its state machine goes to the
// idle state at once, which calls the finish callback (it watches for the
// animation's end) and then the per-tick movement callback every tick while
// the animation plays (either may be null); the request (animation number,
// play mode as its flag word, start and blend time) goes to the actor's
// animation, played at the rate.
#pragma once

#include "cmn/ai/states/ActorStateMachine.h"
#include "cmn/core/math/Vector.h"

#include <cstdint>

class tThinkingBiped;

// The animation is not played without an animation controller. The target
// is what the animation aims at; none so far takes it.
void StartActorAnimation(tThinkingBiped* actor, std::int32_t number, std::int32_t playMode, float rate, float start,
                         float blend, CActorStateMachine::MotionCallback eventCallback,
                         CActorStateMachine::MotionCallback finishCallback,
                         const ZK::Math::Vector3* target = nullptr);
