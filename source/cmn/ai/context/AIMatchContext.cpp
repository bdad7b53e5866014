// The AI match context.
#include "cmn/ai/context/AIMatchContext.h"

AIMatchContext g_aiMatchContext = {-1};

bool IsCurrentTeam(std::int32_t team) { return g_aiMatchContext.currentTeamIndex == team; }
