// PlayFlow: the match flow's play-state machine and its bookkeeping. So far
// the current play state and the game-end state that the evaluation at each
// stoppage decides.
#pragma once

#include <cstdint>

enum GameEndState : std::int32_t {
    kGameEndOver = 0,
    kGameEndContinue = 1,
    kGameEndShootoutNext = 2,
};

struct PlayFlow {
    // The current play state 0-11, -1 none.
    std::int32_t state;
    // kGameEndContinue after the flow's initialisation.
    std::int32_t gameEndState;
};

extern PlayFlow g_playFlow;

std::int32_t GetGameEndState();
bool IsPlayState5();
// The face-off state.
bool IsPlayState3();
