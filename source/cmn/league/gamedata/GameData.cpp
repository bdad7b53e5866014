// The game data block of the game in progress.
#include "cmn/league/gamedata/GameData.h"

constinit GameData g_gameData{};
constinit GameDynamicStats g_gameDynamicStats{};

void GameData::ResetTables()
{
    g_gameDynamicStats = GameDynamicStats{};
}
