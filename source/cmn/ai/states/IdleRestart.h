// The return of an actor to its normal movement once a scripted move ends:
// the idle state that fits it, or the neutral animation for an actor off
// the ice, the move's control flags cleared and its pairing released.
#pragma once

#include <cstdint>

class tThinkingBiped;

// The neutral animation an actor without an on-ice record plays.
inline constexpr std::int32_t kNeutralAnimation = 1006;
inline constexpr std::int32_t kNeutralPlayMode = 8;

// A skater or goalie has its per-play bytes set to 1; an actor on the ice
// restarts its idle state, any other plays the neutral animation; the busy
// and carrier-move control flags are cleared and the pairing released
// unless it is still active. Answers the actor's kind.
std::int32_t ResetActorToIdle(tThinkingBiped* actor);
// The end callback of a scripted move: ResetActorToIdle once the animation
// ends within the idle blend time (3.0).
void ResetActorToIdleWhenAnimationEnds(tThinkingBiped* actor);
// Marks the actor's on-ice record finished with its move, then
// ResetActorToIdle.
void FinishActorMove(tThinkingBiped* actor);

// The event callback of the shot animations: ResetActorToIdle while the
// counter of the actor's team AI is 0 or below and the actor's control
// record is in control state 2; otherwise nothing.
void IdleAfterShotEvent(tThinkingBiped* actor);
