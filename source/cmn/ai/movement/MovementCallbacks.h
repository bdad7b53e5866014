// Per-frame movement callbacks that actor states hand to the animations they
// start: each moves the body for one AI tick and keeps the actor on the ice.
// The actor is always a skating one (a player or the referee).
#pragma once

#include <cstdint>

class tThinkingBiped;

// Speed times the tuning's first, second or third slow-down factor.
void SlowDownA(tThinkingBiped* actor);
void SlowDownB(tThinkingBiped* actor);
void SlowDownC(tThinkingBiped* actor);
// The facing turns towards the movement goal's target by at most 5 degrees,
// reaching it when it is closer; speed 24.
void TurnTowardsTarget(tThinkingBiped* actor);
// When the goal is near and its move has not started, the tuning's speed is
// added.
void AddSpeedNearTarget(tThinkingBiped* actor);
// The body's turn record steps, then the body is brought up to date; the
// rink does not hold it in. The animation's root motion before the turn
// comes with the skeleton trajectory's animation step.
void TurnStep(tThinkingBiped* actor);
// Does nothing: the end callback that must not act.
void IdleStep(tThinkingBiped* actor);

// The idle loop: once the animation has reached its end, animation 526
// starts again in play mode 9 with this callback, the scripted-animation
// control flag cleared during the start.
void LoopAnimationCallback(tThinkingBiped* actor);
inline constexpr std::int32_t kIdleLoopAnimation = 526;
inline constexpr std::int32_t kIdleLoopPlayMode = 9;
