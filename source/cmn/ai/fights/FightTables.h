// The tables of a fight. The action table maps a fighter's state key, the
// frame of its animation and the action it requests to an outcome (with the
// computer's draw for the action); the outcome table gives each outcome's
// two animations, blend time, the state keys the fighters take and the
// events that run at the animations' events.
#pragma once

#include <cstdint>
#include <span>

class tPlayer;
struct FightAction;
struct FightEvent;

// The computer's draw for a record: the record's action, or 0.
using FightDecision = std::int32_t (*)(tPlayer* actor, const FightAction& record);
using FightEventHandler = void (*)(const FightEvent& entry);

struct FightAction {
    // -1 marks the end of the table.
    std::int32_t stateKey;
    std::int32_t firstFrame;
    std::int32_t lastFrame;
    std::int32_t action;
    std::int32_t outcome;
    // -1: the animation's end.
    std::int32_t endFrame;
    // Null when the computer never draws the record.
    FightDecision decision;
};

struct FightEvent {
    FightEventHandler handler;
    // 0 the acting team's fighter, 1 the other.
    std::int32_t side;
    std::int32_t eventKey;
    std::int32_t firstPercentage;
    std::int32_t secondPercentage;
    std::int32_t boost;
};

struct FightOutcome {
    // The acting fighter plays the first animation and takes the first key,
    // the other the second.
    std::int32_t firstAnimation;
    std::int32_t secondAnimation;
    float blendTime;
    std::int32_t firstKey;
    std::int32_t secondKey;
    std::span<const FightEvent> events;
};

inline constexpr std::int32_t kFightActionCount = 33;  // the end marker included
inline constexpr std::int32_t kFightOutcomeCount = 25;

// The records in order, the end marker last.
const FightAction* FightActionTable();
// By outcome number.
const FightOutcome* FightOutcomeTable();

// What a knocked-out fighter's blow becomes: 1, 2 and 21 give 23; 6, 22 and
// 7 give 24; any other outcome stays.
std::int32_t RemapKnockoutOutcome(std::int32_t outcome);
