// The match-flow steps of the team AI: the start of the match AI, the
// decision of what follows a stoppage, the start of the next period, and
// the AI flow object that the stoppage and the after-fight state hold.
#pragma once

#include <cstdint>

// The AI message of the face-off that opens play: posted at the match start
// and at the face-off after a period's end.
inline constexpr std::uint16_t kMessagePeriodFaceoff = 12;

struct AIFlowState {
    // Set while a fight holds the stoppage; the after-fight state clears it.
    std::uint8_t stoppageHold;
};

extern AIFlowState g_aiFlowState;

// The game-end decision at a stoppage: 0 the game is over, 1 play goes on,
// 2 the shootout follows (or goes on). A shootout that ends credits its
// winner with the deciding goal when the score was level.
std::int32_t DecidePeriodEnd();
// The flow's initialisation: the flow reset with its assignments, the
// period before the first (the third in game mode 9), AI message 12, the
// match AI state cleared, then play state 0 entered.
void StartMatchAI();
// The next period: period + 1 while below 3, a period more started, the
// ends switched (not for the first period, nor for an overtime under a
// non-zero overtime rule), AI message 68 and the clock at the period's
// length.
void StartNextPeriod();
