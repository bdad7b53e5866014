// The team tactics' match calls (places only, as yet).
#include "cmn/ai/tactics/TacticsSteps.h"

void RestartMatchFlow() {}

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
