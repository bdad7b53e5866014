// Skater play's match calls (places only, as yet).
#include "cmn/ai/skaterplay/SkaterPlay.h"

void CreateSkaterPlayObject() {}
void SetUpRinkGeometry(int) {}
void CreateActors() {}
void AttachActorsToReplay() {}
void SetActorAppearances() {}
void CreateAIEventDispatcher() {}
void ResetMatchAIState() {}
void CreateMatchPositionRecords() {}
void CreateTeamObjects() {}
void InitCheckReactions() {}
void PredictPuckPath(float) {}
void PostTeamPositionMessages() {}
void UpdateMomentum() {}

bool IsStoppageOverridden()
{
    return false;
}

void CallStoppage(int) {}

namespace AIRules {

void Step() {}

} // namespace AIRules

namespace Puck {

void Update() {}

} // namespace Puck
