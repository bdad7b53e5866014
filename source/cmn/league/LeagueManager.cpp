// The league holder.
#include "cmn/league/LeagueManager.h"

#include <new>

namespace {

LeagueManager* g_leagueManager = nullptr;
// The allocator is stored apart from the manager and is not owned by it. Destroy leaves it set, so
// callers clear it with SetAllocator(nullptr).
VorAllocator* g_leagueAllocator = nullptr;

} // namespace

bool LeagueManager::Create()
{
    // Create answers false only when a holder already exists. It answers true even when the
    // nothrow allocation failed, and GetInstance is then null.
    if (g_leagueManager) return false;
    g_leagueManager = new (std::nothrow) LeagueManager();
    return true;
}

void LeagueManager::Destroy()
{
    delete g_leagueManager;
    g_leagueManager = nullptr;
}

LeagueManager* LeagueManager::GetInstance()
{
    return g_leagueManager;
}

void LeagueManager::SetAllocator(VorAllocator* allocator)
{
    g_leagueAllocator = allocator;
}

VorAllocator* LeagueManager::GetAllocator()
{
    return g_leagueAllocator;
}
