// The match flow's play-state bookkeeping.
#include "cmn/ai/match/PlayFlow.h"

PlayFlow g_playFlow = {-1, kGameEndContinue};

std::int32_t GetGameEndState() { return g_playFlow.gameEndState; }

bool IsPlayState5() { return g_playFlow.state == 5; }
bool IsPlayState3() { return g_playFlow.state == 3; }
