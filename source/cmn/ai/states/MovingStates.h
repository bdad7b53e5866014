// The stopping and reversing movement states whose animation choices the
// state machine's helpers give: reverse skating (state 1), stop at speed (2)
// and the slow stop derived from it (3), the brake to a standstill (4) and
// the stop short of the attacking blue line (5). Animation numbers are those
// of the game's animation list. The current team is the team in possession
// (AIMatchContext.h); the referee never counts as its player.
#pragma once

#include "cmn/ai/states/ActorState.h"

// Referee 1029, anyone else 937.
std::int32_t ChooseReverseAnimation(const CActorStateMachine* machine);
// Clears the start time. a = wrap(wanted heading - GetStateFacing): beyond
// 150 degrees either way referee 1034, a current-team player 963, others
// 310; otherwise 305 or 304 by the side of a against the hand bit, and 963
// for a current-team player.
std::int32_t ChooseStopAnimation(CActorStateMachine* machine);
// Referee 303, a current-team player 963, others 303.
std::int32_t ChooseSlowStopAnimation(const CActorStateMachine* machine);
// Referee 1039, a current-team player 964, others 301.
std::int32_t ChooseBrakeAnimation(const CActorStateMachine* machine);
// -(speed / frames left): the body stops as the animation ends.
float BrakeSpeedFactor(const CAIObject* actor, float framesLeft);
// 965 or 966 (the side of the stop), by the sector of the attacked net's
// depth straight ahead, the boards within 480 and the own-frame side.
std::int32_t ChooseBlueLineStopAnimation(CActorStateMachine* machine);

class CReverseSkatingState final : public CMovementState {
public:
    CReverseSkatingState() : CMovementState(kReverseSkatingState) {}
    std::int32_t ChooseAnimation(CActorStateMachine* machine) override { return ChooseReverseAnimation(machine); }
};

// Starts at the machine's animation start time.
class CStopAtSpeedState : public CMovementState {
public:
    CStopAtSpeedState() : CMovementState(kStopAtSpeedState) {}
    std::int32_t ChooseAnimation(CActorStateMachine* machine) override { return ChooseStopAnimation(machine); }
    float GetStartValue(const CActorStateMachine* machine) const override;

protected:
    // For the slow stop: the singleton of that index, not of state 2.
    explicit CStopAtSpeedState(ActorStateIndex index) : CMovementState(index) {}
};

class CSlowStopState final : public CStopAtSpeedState {
public:
    CSlowStopState() : CStopAtSpeedState(kSlowStopState) {}
    std::int32_t ChooseAnimation(CActorStateMachine* machine) override { return ChooseSlowStopAnimation(machine); }
};

class CBrakeState final : public CMovementState {
public:
    CBrakeState() : CMovementState(kBrakeState) {}
    float GetSpeedFactor(const CAIObject* actor, float framesLeft) const override
    {
        return BrakeSpeedFactor(actor, framesLeft);
    }
    std::int32_t ChooseAnimation(CActorStateMachine* machine) override { return ChooseBrakeAnimation(machine); }
};

// Starts at the machine's animation start time.
class CBlueLineStopState final : public CMovementState {
public:
    CBlueLineStopState() : CMovementState(kBlueLineStopState) {}
    std::int32_t ChooseAnimation(CActorStateMachine* machine) override { return ChooseBlueLineStopAnimation(machine); }
    float GetStartValue(const CActorStateMachine* machine) const override;
};
