// Per-frame movement callbacks that actor states hand to the animations they
// start: each moves the body for one AI tick and, unless said otherwise,
// ends by keeping the actor on the ice (ConstrainActorToRink). The actor is
// always a skating one (a player or the referee) whose body is a
// CSkelTrajectory. "Root motion" is the body's update from the animation
// (CSkelTrajectory::UpdateFromAnimation); "the move" is the skater's pending
// move, which only skaters have; an animation "ends within" n frames as
// tThinkingBiped::AnimationEndsWithin tells.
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

// Root motion; unless control flag 8 freezes the heading, the body's turn
// steps (CSkelTrajectory::StepTurn).
void GlideStep(tThinkingBiped* actor);
// Root motion, the turn's step and the body's update; not held in the rink.
void TurnStep(tThinkingBiped* actor);
// Once the animation reaches the move's end frame the move ends
// (ResetActorControl) and nothing more happens; otherwise root motion, and
// the facing turns by the turn rate once the animation is past the move's
// blend frame.
void TimedMoveStep(tThinkingBiped* actor);
// Root motion at the actor's size as the body's speed scale (back to 1.0
// afterwards), the turn's step; then the move ends when the animation ends
// within the tuning's lead time.
void ScaledMoveStep(tThinkingBiped* actor);
// Root motion; below the body's brake limit plus the tuning's margin (at the
// speed it had before) the turn steps, otherwise the facing turns by the
// turn rate and the speed decays from what it was.
void BrakeStep(tThinkingBiped* actor);
// Speed times the tuning's decay factor.
void CoastStep(tThinkingBiped* actor);
// The facing turns towards the puck by at most the tuning's pivot rate (five
// times that in the animation's first 5 frames), the shorter way round,
// reaching it when it is closer; speed 0.
void PivotToPuckStep(tThinkingBiped* actor);
// Ends the move once the animation reaches the move's end frame past its
// blend frame + 1. Until blend frame + 0.5, or while the puck carrier may
// steer (the move's flag, past the blend frame), root motion, with the
// turn's step while steering. Otherwise towards the movement goal's target:
// a reached target whose move is over glides at the tuning's speed, any
// other is steered at by at most 5 degrees a frame.
void SteerToTargetStep(tThinkingBiped* actor);
// The stop sequences, its own end callback too. A person's actor coasts
// through a loop of stop animations, each started as the one before ends
// within the lead time, until one that finishes the loop (250, 281, 284,
// 288); a computer's actor brakes through to that finishing animation and,
// once it ends, leaves the sequence: control flag 4 and control state 0, the
// idle movement restarted. Each start sets control state 8 and control
// flag 4.
void StopSequenceStep(tThinkingBiped* actor);
// Nothing: the end callback that must not act.
void IdleStep(tThinkingBiped* actor);

// The end of a move: control flag 4 cleared, the idle movement restarted and
// a skater's pending move cleared. Answers the actor's kind.
std::int32_t ResetActorControl(tThinkingBiped* actor);
// Once the animation ends within the tuning's end time: the scripted
// animation flag cleared and the actor back to idle; the second also sets the
// control state 0.
void EndActionOnAnimationEnd(tThinkingBiped* actor);
void EndActionAndStateOnAnimationEnd(tThinkingBiped* actor);
// Once the animation ends within the end time: the pairing released, the
// actor back to idle, and the frames left kept as the state machine's
// animation start time.
void ReleasePairOnAnimationEnd(tThinkingBiped* actor);
// Once the animation ends within the end time: the control record's target
// and its two slot bytes (255) cleared, then the actor back to idle.
void ClearControlOnAnimationEnd(tThinkingBiped* actor);
// Set the actor's first or second mark to 1.
void MarkActorFlagA(tThinkingBiped* actor);
void MarkActorFlagB(tThinkingBiped* actor);

// The idle loop: once the animation has reached its end, animation 526
// starts again in play mode 9 with this callback, the scripted-animation
// control flag cleared during the start.
void LoopAnimationCallback(tThinkingBiped* actor);
inline constexpr std::int32_t kIdleLoopAnimation = 526;
inline constexpr std::int32_t kIdleLoopPlayMode = 9;
