// The collision manager's life and its contact count.
#include "cmn/physics/game/CollisionManager.h"

namespace {

// Static, so that it outlives every heap the game makes and gives back.
CollisionManager g_collisionManagerObject;
CollisionManager* g_collisionManager = nullptr;

} // namespace

void CollisionManager::Init(ForwardingAllocator* allocator, int contacts)
{
    allocator_ = allocator;
    contacts_ = contacts;
}

void CollisionManager::Release()
{
    contacts_ = 0;
}

CollisionManager* CreateCollisionManager()
{
    if (!g_collisionManager) g_collisionManager = &g_collisionManagerObject;
    return g_collisionManager;
}

CollisionManager* GetCollisionManager()
{
    return g_collisionManager;
}

void ReleaseStepRecords(int) {}
