// The game event manager.
#include "cmn/league/GameEventManager.h"

#include <new>

namespace {

GameEventManager* g_gameEventManager = nullptr;

} // namespace

GameEventManager::GameEventManager(SYSTEM::System& system)
    : UpdateObject(system, "GameEventManager", 0), MessageQueue(kQueueSize)
{
}

void GameEventManager::Create(SYSTEM::System& system)
{
    // The same pattern as the other holders: one instance, and it stays null when memory cannot be
    // had.
    if (!g_gameEventManager) g_gameEventManager = new (std::nothrow) GameEventManager(system);
}

void GameEventManager::Destroy()
{
    delete g_gameEventManager;
    g_gameEventManager = nullptr;
}

GameEventManager* GameEventManager::GetInstance()
{
    return g_gameEventManager;
}

void GameEventManager::Update(TimeValue)
{
    // The frame time is ignored; each update of the system delivers whatever has been queued since
    // the last one.
    Dispatch();
}

SmallBuffer* GameEventManager::PostEvent(std::int32_t id, bool immediate)
{
    // The id is narrowed to 16 bits, so 0x10005 is queued as 5.
    if (!immediate) return Queue(static_cast<std::uint16_t>(id));
    // An immediate event lives on the stack and carries only the id. Listeners run before the
    // return, and nothing is returned because the buffer ends with the call.
    SmallBuffer event;
    event.Init(static_cast<std::uint16_t>(id));
    Broadcast(&event);
    return nullptr;
}
