// Shared questions about the state of play.
#include "cmn/ai/predicates/PlayPredicates.h"

#include "cmn/ai/actors/AIObject.h"
#include "cmn/ai/match/PlayFlow.h"
#include "cmn/ai/skaterplay/MatchAIGlobals.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/team/TeamAI.h"
#include "cmn/core/CrtRandom.h"
#include "cmn/league/gamedata/GameData.h"

namespace {

constexpr std::int32_t kSituationNoAdvantage = 2;
// The referee's calls that still stand in play state 5.
constexpr std::int32_t kFirstLateCall = 37;
constexpr std::int32_t kLastLateCall = 39;
// The unit places asked about.
constexpr std::int32_t kPredicateGoaliePlace = 0;
constexpr std::int32_t kPredicateRolePlace = 4;

}  // namespace

bool IsDelayedPenaltyAdvantage(const CTeamAI* teamAI)
{
    // Situation word 2 rules out an advantage at once.
    if (g_matchAIGlobals.situationWord == kSituationNoAdvantage) return false;
    const CAIObject* controller = g_matchAIGlobals.puckController;
    const std::int32_t team = teamAI->GetTeamIndex();
    // A puck that is loose, or held by the other team, gives no advantage.
    if (!controller || controller->GetTeam() != team) return false;
    // A negative slot means the unit has no player in the goalie place.
    if (SlotOfUnitPlayer(team, kPredicateGoaliePlace) < 0) return false;
    const std::int32_t otherTeamOnly = kPendingCallFirstTeam + (1 - team);
    // The pending call must be exactly the value that names the other team alone.
    return g_matchAIGlobals.pendingCall == otherTeamOnly;
}

bool CallPassesPlayStateFilter(std::int32_t callCode)
{
    // Outside play state 5 every call passes.
    return !IsPlayState5() || (callCode >= kFirstLateCall && callCode <= kLastLateCall);
}

std::int32_t FirstFlaggedPlayer(std::int32_t team)
{
    const GameTeamBlock& block = g_gameData.teams[GameSide(team)];
    for (std::int32_t i = 0; i < kGameTeamPlayerCount; ++i)
        if (block.players[i].flags & kGameTeamPlayerPicked) return team * kTeamPlayerCount + i;
    // This answer cannot be told apart from team 0's entry 0.
    return 0;
}

std::int32_t RandomTeamRolePlayer()
{
    // Bit 0 of the draw picks team 0 or team 1.
    return SlotOfUnitPlayer(CrtRand() & 1, kPredicateRolePlace);
}
