// Skater play's match calls (places only, as yet, but the rink layout and the
// tuning values no table gives).
#include "cmn/ai/skaterplay/SkaterPlay.h"

#include "cmn/ai/skaterplay/MatchAIGlobals.h"
#include "cmn/ai/tuning/AITuning.h"
#include "cmn/ai/actors/ActorCollision.h"

#include <cstdint>

namespace {

// The layout whose benches lie further out.
constexpr int kWideBenchLayout = 2;
constexpr float kBenchDistance = 2234.0f;
constexpr float kWideBenchDistance = 2594.0f;

int g_rinkLayout = kRinkNormal;

// Tuning values that no table of the set-up gives.
constexpr float kEnergyRecovery = 10.0f;
constexpr float kPeriodWeightB = 0.5f;
// Stoppage waits in AI frames (30 a second).
constexpr std::int32_t kStoppageWaitGoal = 150;
constexpr std::int32_t kStoppageWaitSpecial = 60;
constexpr std::int32_t kStoppageWaitBothHuman = 45;
constexpr std::int32_t kStoppageWaitOther = 75;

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
void ResetMatchAIState() { g_matchAIGlobals = {}; }
void CreateMatchPositionRecords() {}
void CreateTeamObjects() {}
void InitCheckReactions() {}
void SetUpAITuning()
{
    g_aiTuning.energyRecovery = kEnergyRecovery;
    g_aiTuning.periodWeightB = kPeriodWeightB;
    g_aiTuning.stoppageWaitGoal = kStoppageWaitGoal;
    g_aiTuning.stoppageWaitSpecial = kStoppageWaitSpecial;
    g_aiTuning.stoppageWait[0] = kStoppageWaitBothHuman;
    g_aiTuning.stoppageWait[1] = kStoppageWaitOther;
}
void ReadWrapAroundsBlock() {}
void PredictPuckPath(float) {}
void PostTeamPositionMessages() {}
void UpdateMomentum() {}

bool IsStoppageOverridden()
{
    return false;
}

void CallStoppage(int) {}

bool IsRestartPending() { return false; }

void SetUpOvertime() {}

namespace AIRules {

void Step() {}

} // namespace AIRules

namespace Puck {

void Update() {}

} // namespace Puck
