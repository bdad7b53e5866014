// The physics library's front door: its library-wide start, step, reset and
// stop, and the state they keep (the allocator, the gravity direction, the
// one simulation and collision world, the list-node pool). All quantities
// are SI units; the world's up axis is the gravity direction, which points
// up: the force of gravity on a body is minus this vector times the body's
// mass and gravity magnitude. Main thread only.
#pragma once

#include "cmn/physics/CollisionWorld.h"
#include "cmn/physics/VectorOps.h"

#include <cstdint>

namespace Physics {

class Allocator;
class Simulation;

struct Config {
    Allocator* allocator;
    std::int32_t reserved[3];
    Vector4 gravityDirection;
    // Called on the first impulse a contact record receives; may be null.
    CollisionWorld::ContactCallback contactCallback;
    // Taken and not used.
    void* secondCallback;
};

// Keeps the allocator and the gravity direction; makes the list-node pool,
// the simulation and the collision world where they do not exist yet, so a
// second call only replaces the allocator and the gravity direction. False
// when the allocator had no room for them (the library then steps nothing).
bool Init(const Config& config);
// Destroys the simulation, deleting every body still registered (destroy the
// handles first), and the collision world, then the list-node pool.
void Shutdown();
// One step: dt is capped at 1/15 s (smaller values, zero and negative ones
// included, pass unchanged); every island is stepped, then the pair cache
// ages once.
void Step(float dt);
// Empties the pair cache.
void ClearContacts();

Simulation* GetSimulation();
CollisionWorld* GetCollisionWorld();

void SetGravityDirection(const Vector4& direction);
const Vector4& GetGravityDirection();

}  // namespace Physics
