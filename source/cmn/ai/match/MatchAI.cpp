// The AI foundation's match calls (places only, as yet, but the players'
// energy).
#include "cmn/ai/match/MatchAI.h"

#include "cmn/ai/actors/Player.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/league/gamedata/GameData.h"


bool IsSkillsMiniGame() { return g_gameData.match.gameMode == kGameModeSkillsMiniGame; }

void RestoreAllPlayersEnergy()
{
    for (tPlayer* player : g_aiTeamPlayerTable) {
        if (!player) continue;
        player->RestoreEnergy();
        player->RestoreEnergyReserve();
    }
}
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
