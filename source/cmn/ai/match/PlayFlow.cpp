// The match flow's play-state bookkeeping.
#include "cmn/ai/match/PlayFlow.h"

PlayFlow g_playFlow = {kGameEndContinue};

std::int32_t GetGameEndState() { return g_playFlow.gameEndState; }
