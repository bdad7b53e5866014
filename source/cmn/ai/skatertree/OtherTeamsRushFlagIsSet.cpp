// The opposing team's rush condition.
#include "cmn/ai/skatertree/OtherTeamsRushFlagIsSet.h"

#include "cmn/ai/actors/CanSkate.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/team/TeamAI.h"

float OtherTeamsRushFlagIsSet::Evaluate(const tCanSkate* actor) const
{
    // Team 0 reads team 1, and team 1 reads team 0.
    const CTeamAI* other = GetTeamAI(1 - actor->GetTeam());
    // A missing team AI counts as not rushing.
    return other && other->GetRushFlag() > 0 ? 1.0f : 0.0f;
}
