// Skater play's match calls (places only, as yet, but the rink layout, the
// coach records and the tuning values no table gives).
#include "cmn/ai/skaterplay/SkaterPlay.h"

#include "cmn/ai/skaterplay/MatchAIGlobals.h"
#include "cmn/ai/team/CoachRecord.h"
#include "cmn/ai/tuning/AITuning.h"
#include "cmn/ai/actors/ActorCollision.h"

#include <cstdint>

namespace {

int g_rinkLayout = kRinkNormal;

// Tuning values that no table of the set-up gives.
constexpr float kEnergyRecovery = 10.0f;
constexpr float kPeriodWeightB = 0.5f;
constexpr std::int32_t kFightPenaltyCount = 600;
constexpr std::int32_t kCoachModeTime = 90;
constexpr std::int32_t kFightCooldown = 15;
constexpr std::int32_t kFightBoostChance = 150;
constexpr std::int32_t kFightMode = 2;
constexpr std::int32_t kFightOffsetA = 20;
constexpr std::int32_t kFightOffsetB = 60;
constexpr std::int32_t kFightOffsetC = 40;

} // namespace

void CreateSkaterPlayObject() {}

void SetUpRinkGeometry(int rinkKind)
{
    g_rinkLayout = rinkKind;
}

int GetRinkKind() { return g_rinkLayout; }

void CreateActors()
{
    InstallActorCollisionQueries();
}
void AttachActorsToReplay() {}
void SetActorAppearances() {}
void CreateAIEventDispatcher() {}
void ResetMatchAIState() { g_matchAIGlobals = {}; }
void CreateMatchPositionRecords() {}
void CreateTeamObjects()
{
    for (std::int32_t team = 0; team < 2; ++team) g_coaches[team].Init(team);
}
void ResetFormation(int) {}
void InitCheckReactions() {}
void SetUpAITuning()
{
    g_aiTuning.energyRecovery = kEnergyRecovery;
    g_aiTuning.periodWeightB = kPeriodWeightB;
    g_aiTuning.fightPenaltyCount = kFightPenaltyCount;
    g_aiTuning.coachModeTime = kCoachModeTime;
    g_aiTuning.fightCooldown = kFightCooldown;
    g_aiTuning.fightBoostChance = kFightBoostChance;
    g_aiTuning.fightMode = kFightMode;
    g_aiTuning.fightOffsetA = kFightOffsetA;
    g_aiTuning.fightOffsetB = kFightOffsetB;
    g_aiTuning.fightOffsetC = kFightOffsetC;
    g_aiTuning.fightsDisabled = 0;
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

namespace AIRules {

void Step() {}

} // namespace AIRules

namespace Puck {

void Update() {}

} // namespace Puck
