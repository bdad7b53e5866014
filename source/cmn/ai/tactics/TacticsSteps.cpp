// The team tactics' match calls (places only, as yet, but the restart of
// the match flow).
#include "cmn/ai/tactics/TacticsSteps.h"

#include "cmn/ai/match/MatchAI.h"
#include "cmn/ai/tactics/MatchFlowSteps.h"

void RestartMatchFlow()
{
    RestoreAllPlayersEnergy();
    StartMatchAI();
}

bool IsReplayRestart()
{
    return false;
}

void SetGameFlowState(int) {}
void ClearPlayerSlots() {}
void SetUpMultiPlayerAI() {}
void UpdateFormationSpots() {}
void ResetPlayerSlotsForPlay() {}
void SituationStep() {}
void RefereeStep() {}
void TacticalPositionStep() {}
void ContextualShotsStep() {}
void UserControlScan() {}

namespace Tactics {

void Step() {}

} // namespace Tactics
