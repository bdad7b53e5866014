// The AI tuning record.
#include "cmn/ai/tuning/AITuning.h"

#include "cmn/ai/tuning/HumanControllers.h"

// Defines the match-wide tuning record, which starts zeroed, and two per-team lookups into its
// paired entries.
CAITuning g_aiTuning = {};

float CAITuning::ChoreoSkatingCPUTeamBaseSpeedMod(std::int32_t team) const
{
    return teamBaseSkatingSpeed[team == 1 ? 1 : 0];
}

float CAITuning::PassIntercept(std::int32_t team) const
{
    return passIntercept[TeamHasHumanController(team) ? 0 : 1];
}
