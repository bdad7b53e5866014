// The physics library's library-wide state, start, step and stop.
#include "cmn/physics/Library.h"

#include "cmn/physics/Allocator.h"
#include "cmn/physics/ListNodePool.h"
#include "cmn/physics/Simulation.h"

namespace Physics {

namespace {

constexpr float kMaxLibraryStep = 0.06666667f;

Vector4 g_gravityDirection{0.0f, 0.0f, 0.0f, 0.0f};
Simulation* g_simulation = nullptr;
CollisionWorld* g_collisionWorld = nullptr;
// In static data, below 4 GB, as its pool's links need.
ListNodePool g_listNodePool;

// A made object that could not have its buffers is as good as none.
template <typename T>
void DropUnready(T*& object)
{
    if (object && !object->IsReady()) {
        delete object;
        object = nullptr;
    }
}

}  // namespace

bool Init(const Config& config)
{
    SetAllocator(config.allocator);
    g_gravityDirection = config.gravityDirection;
    if (!g_listNodePool.Create()) return false;
    if (!g_collisionWorld) {
        g_collisionWorld = new CollisionWorld(g_listNodePool, config.contactCallback);
        DropUnready(g_collisionWorld);
    }
    if (g_collisionWorld && !g_simulation) {
        g_simulation = new Simulation(*g_collisionWorld);
        DropUnready(g_simulation);
    }
    return g_simulation != nullptr;
}

void Shutdown()
{
    delete g_simulation;
    g_simulation = nullptr;
    delete g_collisionWorld;
    g_collisionWorld = nullptr;
    g_listNodePool.Destroy();
}

void Step(float dt)
{
    if (!g_simulation) return;
    g_simulation->CountStep(dt);
    g_simulation->Step(dt > kMaxLibraryStep ? kMaxLibraryStep : dt);
    g_collisionWorld->AgeCache();
}

void ClearContacts()
{
    if (g_collisionWorld) g_collisionWorld->ClearCache();
}

Simulation* GetSimulation() { return g_simulation; }

CollisionWorld* GetCollisionWorld() { return g_collisionWorld; }

void SetGravityDirection(const Vector4& direction) { g_gravityDirection = direction; }

const Vector4& GetGravityDirection() { return g_gravityDirection; }

}  // namespace Physics
