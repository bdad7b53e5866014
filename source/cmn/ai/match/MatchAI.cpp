// The AI foundation's match calls (places only, as yet, but the players'
// energy, the teams' countdowns and the release of the puck, the boards
// mesh and the match physics object).
#include "cmn/ai/match/MatchAI.h"

#include "cmn/ai/actors/Player.h"
#include "cmn/ai/actors/Puck.h"
#include "cmn/ai/arena/RinkBoards.h"
#include "cmn/ai/records/MatchPhysicsTeardown.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/team/CoachRecord.h"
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
void ResetAIRecord() {}
void ReleaseMatchAI()
{
    g_aiActorSlotTable[kPuckSlot] = nullptr;
    delete g_aiPuck;
    g_aiPuck = nullptr;
    DestroyBoardsMesh();
    DestroyMatchPhysicsObject();
}
void ReleaseMatchAIRecords() {}
void ResetAIGlobals() {}

namespace Actors {

void Step() {}

} // namespace Actors

namespace Team {

void CountdownA(int side) { GetCoach(side == 1 ? 1 : 0)->TickCountdownA(); }
void CountdownB(int side) { GetCoach(side == 1 ? 1 : 0)->TickCountdownB(); }

} // namespace Team
