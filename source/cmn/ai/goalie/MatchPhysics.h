// MatchPhysics: the physics of one match. InitMatchPhysics starts the physics
// library for the match and makes the one object that holds the ice, a static
// body carrying an endless plane at y = 0; the bodies of the puck and the
// props join that world with their actors. The object lives in memory of the
// memory system and is kept in g_matchPhysics until the match shutdown.
#pragma once

#include "cmn/physics/Shapes.h"

#include <cstdint>

namespace Physics {
struct ContactPair;
class StaticBodyHandle;
}  // namespace Physics

inline constexpr float kIceRestitution = 0.99f;
inline constexpr std::int32_t kIceBodyCategory = 0;
// The game event posted when the puck lands on the ice.
inline constexpr std::int32_t kGameEventPuckHitsIce = 65;
// Normal speed (m/s, negative when approaching) below which a puck landing
// is heard.
inline constexpr float kPuckLandingSpeed = -2.0f;

class MatchPhysics {
public:
    // Makes the ice body with its plane in the running library; without room
    // for it the match plays on without ice (GetIce answers null).
    MatchPhysics();
    // Removes the ice body and its shape from the world.
    ~MatchPhysics();
    MatchPhysics(const MatchPhysics&) = delete;
    MatchPhysics& operator=(const MatchPhysics&) = delete;

    Physics::StaticBodyHandle* GetIce() const { return ice_; }
    const Physics::PlaneShape& GetIcePlane() const { return icePlane_; }

private:
    Physics::StaticBodyHandle* ice_ = nullptr;
    // Owned here, listed on the ice body while it exists.
    Physics::PlaneShape icePlane_;
};

// Null outside a match.
extern MatchPhysics* g_matchPhysics;

// Starts the physics library over the allocator installed at start-up (the
// game's "PHYSICS" allocator) with gravity along y and PhysicsContactCallback,
// then makes g_matchPhysics. A second call keeps the object it finds.
void InitMatchPhysics();

// Posts kGameEventPuckHitsIce when the pair is the ice and the puck and the
// puck comes down faster than kPuckLandingSpeed.
void PhysicsContactCallback(const Physics::ContactPair& pair);
