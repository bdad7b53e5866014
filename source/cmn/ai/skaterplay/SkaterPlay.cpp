// Skater play's match calls (places only, as yet).
#include "cmn/ai/skaterplay/SkaterPlay.h"

#include "cmn/ai/actors/ActorCollision.h"

namespace {

// The layout whose benches lie further out.
constexpr int kWideBenchLayout = 2;
constexpr float kBenchDistance = 2234.0f;
constexpr float kWideBenchDistance = 2594.0f;

int g_rinkLayout = kRinkNormal;

} // namespace

void CreateSkaterPlayObject() {}

void SetUpRinkGeometry(int rinkKind)
{
    g_rinkLayout = rinkKind;
}

float GetBenchDistance()
{
    return g_rinkLayout == kWideBenchLayout ? kWideBenchDistance : kBenchDistance;
}

void CreateActors()
{
    InstallActorCollisionQueries();
}
void AttachActorsToReplay() {}
void SetActorAppearances() {}
void CreateAIEventDispatcher() {}
void ResetMatchAIState() {}
void CreateMatchPositionRecords() {}
void CreateTeamObjects() {}
void InitCheckReactions() {}
void SetUpAITuning() {}
void ReadWrapAroundsBlock() {}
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
