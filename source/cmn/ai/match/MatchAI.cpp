// The AI foundation's match calls (places only, as yet).
#include "cmn/ai/match/MatchAI.h"

bool IsSkillsMiniGame()
{
    return false;
}

void UpdatePeriodProgress(int) {}
void RestoreAllPlayersEnergy() {}
void ResetActorFrameData() {}
void ResetAIRecord() {}
void ReleaseMatchAI() {}
void ReleaseMatchAIRecords() {}
void ResetAIGlobals() {}

namespace Actors {

void Step() {}

} // namespace Actors

namespace Team {

void CountdownA(int) {}
void CountdownB(int) {}

} // namespace Team
