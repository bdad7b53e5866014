// The actors as the collision layer's sweeps see them.
#include "cmn/ai/actors/ActorCollision.h"

#include "cmn/ai/actors/CanSkate.h"
#include "cmn/ai/bodies/SkelTrajectory.h"
#include "cmn/anim/BoneTable.h"
#include "cmn/physics/game/ActorSweeps.h"

using ZK::Math::Vector3;

namespace {

// Skaters, goalies and the referee skate.
const tCanSkate* AsSkatingActor(const CAIObject& actor)
{
    // The kind is tested instead of using a dynamic_cast. The static_cast relies on every actor of
    // these three kinds being a tCanSkate.
    const std::int32_t kind = actor.GetKind();
    const bool skating = kind == kActorKindSkater || kind == kActorKindGoalie || kind == kActorKindReferee;
    return skating ? static_cast<const tCanSkate*>(&actor) : nullptr;
}

// The mirrored bone set of a skating actor's role; the others use set 0.
int BoneVariant(const CAIObject& actor)
{
    // A skating actor's role, 0 or 1, picks the bone set. Every other actor gets set 0.
    const tCanSkate* skating = AsSkatingActor(actor);
    return skating ? skating->GetRole() : 0;
}

class ActorCollisionQueries final : public CollisionActors {
public:
    bool GetBonePoint(const CAIObject& actor, int gameBone, Vector3* out) override
    {
        // Every person moves through a skeleton body.
        if (!actor.IsPerson() || !actor.GetBody()) return false;
        // The point is zero-initialised, and only x, y and z are copied out, so w is dropped.
        ZK::Math::Vector4 point{};
        // This tick's point comes from the skeleton body. Any failed lookup returns false and
        // leaves *out untouched.
        if (!static_cast<CSkelTrajectory*>(actor.GetBody())->GetBoneTransform(&point, BoneVariant(actor), gameBone))
            return false;
        *out = {point.x, point.y, point.z};
        return true;
    }
    bool GetPreviousBonePoint(const CAIObject& actor, int gameBone, Vector3* out) override
    {
        // The previous tick's point is read from the bone table by slot and bone set, without
        // touching the body. The argument order differs from the skeleton body's call.
        float point[4];
        if (!actor.IsPerson() || !BoneTable::GetBoneTransform(point, gameBone, actor.GetSlot(), BoneVariant(actor)))
            return false;
        *out = {point[0], point[1], point[2]};
        return true;
    }
    void GetBodyPositions(const CAIObject& actor, Vector3* first, Vector3* second) override
    {
        // Without a body, both positions are the origin. The second is the body's saved position.
        const CTrajectory* body = actor.GetBody();
        *first = body ? body->GetPosition() : Vector3{};
        *second = body ? body->GetSavedPosition() : Vector3{};
    }
    float GetCollisionRadius(const CAIObject& actor) override
    {
        const tCanSkate* skating = AsSkatingActor(actor);
        // Non-skating actors report radius 0.
        return skating ? skating->GetRadius() : 0.0f;
    }
};

// It has static storage, so the pointer handed to the collision layer stays valid for the
// program's run.
ActorCollisionQueries g_actorCollisionQueries;

} // namespace

void InstallActorCollisionQueries()
{
    SetCollisionActors(&g_actorCollisionQueries);
}
