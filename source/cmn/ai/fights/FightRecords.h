// The records of a fight, a duel of two players (one per team) played as a
// chain of paired animations: the fight record (its phase, the outcome
// playing and the one waiting), the two fighters with their strength and
// requests, and the two animation holders with each fighter's mark on the
// ice. The fight set-up fills them; the resolution plays the duel out.
#pragma once

#include "cmn/ai/math/Angle.h"

#include <cstdint>

class tPlayer;

// The phase while the duel runs.
inline constexpr std::uint8_t kFightPhaseDuel = 4;
// A request made as the fighter's animation ends.
inline constexpr std::int32_t kFightAnimationEnded = 0x1000;
inline constexpr std::int32_t kNoFightOutcome = -1;
inline constexpr float kNoPendingFightFrame = 999.0f;

struct FightRecord {
    std::uint8_t phase;
    // The outcome playing and the team that acts in it; -1 before the first.
    std::int32_t currentOutcome;
    std::int32_t actingTeam;
    // The outcome that starts once the requester's animation reaches the
    // frame; -1 and 999 when none waits.
    std::int32_t pendingOutcome;
    std::int32_t pendingTeam;
    float pendingFrame;
    // The (outcome, event key) whose events ran last: each pair runs once.
    std::int32_t dispatchedOutcome;
    std::int32_t dispatchedKey;
};

struct FighterRecord {
    tPlayer* actor;
    FighterRecord* opponent;
    std::int8_t strength;
    std::uint8_t power;
    // 0 to 16: where the fighter stands in the duel.
    std::int32_t stateKey;
    // 1 to 4, with kFightAnimationEnded when made as the animation ends.
    std::int32_t requestedAction;
    std::int32_t lastAction;
    // Requests left before the fighter may punch again.
    std::int32_t cooldown;
};

struct FightAnimHolder {
    tPlayer* actor;
    std::int32_t stateKey;
    // kFightAnimationEnded is cleared at every new outcome.
    std::int32_t flags;
    // The fighter's mark on the ice, and the way it faces there.
    float markX;
    float markZ;
    CAngle heading;
};

extern FightRecord g_fightRecord;
// By team.
extern FighterRecord g_fighters[2];
extern FightAnimHolder g_fightHolders[2];
