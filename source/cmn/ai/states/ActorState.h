// The movement states behind every actor's state machine: stateless
// singleton objects shared by all actors, one per state class, each reached
// through its entry in the table of the sixteen state singletons. A state's
// constructor stores it there and its destructor clears its entry; the match
// creates them together at set-up and destroys them at tear-down. So far the
// operations that the machine and the animation choices use: the per-tick
// movement (slot 5), and in the movement states the speed factor (slot 10),
// the animation choice (slot 11) and the animation start time (slot 12).
#pragma once

#include <cstdint>

class CAIObject;
class CActorStateMachine;

// The states in the order of their singletons.
enum ActorStateIndex : std::int32_t {
    kIdleState = 0,  // runs scripted animations
    kReverseSkatingState = 1,
    kStopAtSpeedState = 2,
    kSlowStopState = 3,
    kBrakeState = 4,
    kBlueLineStopState = 5,
    kStandAndGlideState = 6,  // where every machine starts
    kGoalieStanceState = 7,
    kSettleState = 8,
    kDriftState = 9,
    kHardStopState = 10,
    kSkatingState = 11,
    kApproachState = 12,
    kSlowStartState = 13,
    kCoastState = 14,
    kSprintState = 15,
    kActorStateCount = 16,
};

class CActorState {
public:
    virtual ~CActorState();
    CActorState(const CActorState&) = delete;
    CActorState& operator=(const CActorState&) = delete;

    // The per-tick movement. The state base runs the machine's update and
    // motion callbacks, which watch and move the body by a scripted
    // animation.
    virtual void Move(CActorStateMachine* machine);
    // The turning flag: set in reverse skating, the stops, the brake and the
    // drift (states 1 to 4 and 9).
    virtual bool GetFlag() const;

    ActorStateIndex GetIndex() const { return index_; }

protected:
    explicit CActorState(ActorStateIndex index);

private:
    ActorStateIndex index_;
};

// The singleton of a state; null before it is created and for any other
// index.
CActorState* GetActorState(std::int32_t index);

// The base of states 1 to 15.
class CMovementState : public CActorState {
public:
    // Nothing by default.
    void Move(CActorStateMachine* machine) override;
    // The speed change per tick for an actor with the frames left of its
    // animation: 0 by default.
    virtual float GetSpeedFactor(const CAIObject* actor, float framesLeft) const;
    // The number of the animation the state plays.
    virtual std::int32_t ChooseAnimation(CActorStateMachine* machine) = 0;
    // Where in its animation the state starts: 0 by default.
    virtual float GetStartValue(const CActorStateMachine* machine) const;

protected:
    using CActorState::CActorState;
};
