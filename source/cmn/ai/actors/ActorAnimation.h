// Starting a scripted animation on a thinking actor: the animation plays
// under the actor's idle state, which hands the body to the movement
// callback every frame while it plays. So far the start itself: the end
// callback, which watches the animation's events and its end, comes with the
// actor's animation requests.
#pragma once

#include "cmn/ai/states/ActorStateMachine.h"
#include "cmn/core/math/Vector.h"

#include <cstdint>

class tThinkingBiped;

// The machine's motion callback := movement; control flags 4 and 0x10
// cleared; the animation plays on the actor's controller at the rate from
// the start frame with the blend time. 0 (nothing played) when the actor has
// no animation.
std::int32_t StartActorAnimation(tThinkingBiped* actor, std::int32_t number, std::int32_t playMode, float rate,
                                 float start, float blend, CActorStateMachine::MotionCallback endCallback,
                                 CActorStateMachine::MotionCallback movement,
                                 const ZK::Math::Vector3* target = nullptr);
