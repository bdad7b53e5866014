// Per-frame movement callbacks that actor states hand to the animations they
// start: each moves the body for one AI tick and keeps the actor on the ice.
// The actor is always a skating one (a player or the referee).
#pragma once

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
// The moves a skater starts from its move tables. As yet both only keep the
// actor on the ice; the root motion, the turn and the end of the move come
// with the skeleton body's steps.
void TimedMoveStep(tThinkingBiped* actor);
void ScaledMoveStep(tThinkingBiped* actor);
