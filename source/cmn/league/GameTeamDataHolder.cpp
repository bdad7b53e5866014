// The game team data holder.
#include "cmn/league/GameTeamDataHolder.h"

#include <new>

namespace {

GameTeamDataHolder* g_gameTeamDataHolder = nullptr;

} // namespace

void GameTeamDataHolder::Create()
{
    // Create does nothing while a holder exists; a failed nothrow allocation leaves the pointer
    // null.
    if (!g_gameTeamDataHolder) g_gameTeamDataHolder = new (std::nothrow) GameTeamDataHolder();
}

void GameTeamDataHolder::Destroy()
{
    delete g_gameTeamDataHolder;
    g_gameTeamDataHolder = nullptr;
}

GameTeamDataHolder* GameTeamDataHolder::GetInstance()
{
    return g_gameTeamDataHolder;
}

GameTeamData* GameTeamDataHolder::GetData()
{
    // No team data is built yet, so this returns null every time; callers must handle null.
    return nullptr;
}
