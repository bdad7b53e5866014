// CActorStateMachine: the small per-actor record behind every thinking
// actor's movement. It holds the actor's current movement state (a stateless
// singleton shared by all actors, ActorState.h), the state requested for it
// and the previous one, and the timing words the states use when they start
// animations: the start time of the state's animation and the blend times of
// the last and of the next animation start. A machine starts, and restarts
// on every reset, in the stand-and-glide state, with both blend times at the
// default of 6 frames.
#pragma once

#include "cmn/ai/math/Angle.h"

#include <cstdint>

class CActorState;
class tCanSkate;
class tThinkingBiped;

// The program-wide default blend time, an integer that is read as a float.
inline constexpr std::int32_t kDefaultBlendTimeFrames = 6;

class CActorStateMachine {
public:
    // Called with the owner every tick while a scripted animation runs under
    // the idle state.
    using MotionCallback = void (*)(tThinkingBiped* owner);

    // Current = stand-and-glide (null before the states exist), no requested
    // or previous state, counters, angles and start time 0, both blend times
    // the default.
    explicit CActorStateMachine(tThinkingBiped* owner);
    CActorStateMachine(const CActorStateMachine&) = delete;
    CActorStateMachine& operator=(const CActorStateMachine&) = delete;

    // As construction, keeping the owner and the repeat count.
    void Reset();
    static float DefaultBlendTime() { return static_cast<float>(kDefaultBlendTimeFrames); }
    void ResetNextBlendTime() { nextBlendTime_ = DefaultBlendTime(); }
    // The next blend time becomes the one of the animation being started.
    void UseNextBlendTime() { lastBlendTime_ = nextBlendTime_; }
    void RememberCurrentState() { previous_ = current_; }
    // The current state's per-tick movement, for players and the referee
    // only (owner slots below 41).
    void CallStateSlot5();
    // The current state's turning flag; no without a current state.
    bool CallStateSlot8() const;
    // A preset request of the idle state: the machine is in it on return,
    // the state it left remembered.
    void RequestIdle();
    // Back to the movement idle that fits the owner (the goalie stance for
    // a goalie, else stand-and-glide) at once; no motion callback.
    void RestartIdle();
    // Nothing at all; a state's empty operation.
    void Nothing() {}

    tThinkingBiped* GetOwner() const { return owner_; }
    // The owner as a skating actor; only players and the referee skate.
    tCanSkate* GetSkatingOwner() const;
    CActorState* GetCurrentState() const { return current_; }
    CActorState* GetRequestedState() const { return requested_; }
    CActorState* GetPreviousState() const { return previous_; }
    std::int32_t GetRepeatCount() const { return repeatCount_; }
    void SetRepeatCount(std::int32_t count) { repeatCount_ = count; }
    std::int32_t GetTicksInState() const { return ticksInState_; }
    void SetTicksInState(std::int32_t ticks) { ticksInState_ = ticks; }
    CAngle GetHeadingDifference() const { return headingDifference_; }
    void SetHeadingDifference(CAngle angle) { headingDifference_ = angle; }
    // The heading the owner should face when the state's animation starts.
    CAngle GetWantedHeading() const { return wantedHeading_; }
    void SetWantedHeading(CAngle angle) { wantedHeading_ = angle; }
    std::int32_t GetTurnDirection() const { return turnDirection_; }
    void SetTurnDirection(std::int32_t direction) { turnDirection_ = direction; }
    float GetAnimStartTime() const { return animStartTime_; }
    void SetAnimStartTime(float time) { animStartTime_ = time; }
    float GetLastBlendTime() const { return lastBlendTime_; }
    float GetNextBlendTime() const { return nextBlendTime_; }
    void SetNextBlendTime(float time) { nextBlendTime_ = time; }
    MotionCallback GetMotionCallback() const { return motionCallback_; }
    void SetMotionCallback(MotionCallback callback) { motionCallback_ = callback; }
    // Called with the owner when the scripted animation ends.
    MotionCallback GetFinishCallback() const { return finishCallback_; }
    void SetFinishCallback(MotionCallback callback) { finishCallback_ = callback; }

private:
    CActorState* current_;
    CActorState* requested_ = nullptr;
    CActorState* previous_ = nullptr;
    tThinkingBiped* owner_;
    // Counts the same request on consecutive calls before a state switches.
    std::int32_t repeatCount_ = 0;
    std::int32_t ticksInState_ = 0;
    CAngle headingDifference_;
    CAngle wantedHeading_;
    std::int32_t turnDirection_ = 0;  // -1, 0 or 1
    float animStartTime_ = 0.0f;
    float lastBlendTime_;
    float nextBlendTime_;
    MotionCallback motionCallback_ = nullptr;
    MotionCallback finishCallback_ = nullptr;
};

// The heading a stopping skater turns to face: for the referee the reverse
// of the machine's wanted heading; for a player the heading to the puck
// carrier when another player carries it and both stand beyond their
// attacking blue line (own-frame depth above 1324); otherwise the direction
// its team attacks (0 towards the positive end, else pi).
CAngle GetStateFacing(const CActorStateMachine* machine);

// The machine's current state is not the idle state (the first singleton):
// the actor moves by a profile of its own.
bool HasCustomMovementProfile(const tThinkingBiped* actor);
