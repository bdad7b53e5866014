// The match's physics world: the library's start for a match and the ice.
#include "cmn/ai/goalie/MatchPhysics.h"

#include "cmn/ai/bodies/PuckTrajectory.h"
#include "cmn/core/VorMemory.h"
#include "cmn/league/GameEventManager.h"
#include "cmn/physics/Allocator.h"
#include "cmn/physics/Body.h"
#include "cmn/physics/BodyHandle.h"
#include "cmn/physics/ContactPair.h"
#include "cmn/physics/Library.h"

#include <new>

// Null until InitMatchPhysics places the object in memory-system memory; a failed MemAlloc leaves
// it null.
MatchPhysics* g_matchPhysics = nullptr;

MatchPhysics::MatchPhysics()
    : ice_(Physics::CreateStaticBodyHandle(&kIceRestitution, kIceBodyCategory, "ice"))
{
    // The normal points up along y and has w = 0 as a direction, while the point has w = 1 as a
    // position, so the ice is the plane y = 0.
    icePlane_.normal = {0.0f, 1.0f, 0.0f, 0.0f};
    icePlane_.point = {0.0f, 0.0f, 0.0f, 1.0f};
    // If the handle could not be made, the plane is never attached to any body.
    if (ice_) ice_->AddShape(&icePlane_);
}

MatchPhysics::~MatchPhysics()
{
    Physics::DestroyStaticBodyHandle(ice_);
}

void InitMatchPhysics()
{
    Physics::Config config{};
    config.allocator = Physics::GetAllocator();
    config.gravityDirection = {0.0f, 1.0f, 0.0f, 0.0f};
    config.contactCallback = PhysicsContactCallback;
    // The library's Init runs on every call, before the check for an existing object.
    if (!Physics::Init(config) || g_matchPhysics) return;
    if (void* block = MemAlloc(static_cast<int>(sizeof(MatchPhysics)), 0)) g_matchPhysics = new (block) MatchPhysics();
}

void PhysicsContactCallback(const Physics::ContactPair& pair)
{
    const std::int32_t a = pair.bodyA->Category();
    const std::int32_t b = pair.bodyB->Category();
    const bool icePuck = (a == kIceBodyCategory && b == kPuckBodyCategory) ||
                         (a == kPuckBodyCategory && b == kIceBodyCategory);
    // The speed is negative while approaching: -3 m/s posts the event, -1.5 m/s does not. A NaN
    // speed fails the comparison and returns.
    if (!icePuck || !(pair.normalSpeed < kPuckLandingSpeed)) return;
    // Without an event manager the landing goes unreported.
    if (GameEventManager* events = GameEventManager::GetInstance()) events->PostEvent(kGameEventPuckHitsIce, false);
}
