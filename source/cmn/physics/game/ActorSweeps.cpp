// The bone-sphere sweeps of actors.
#include "cmn/physics/game/ActorSweeps.h"

#include "cmn/physics/PairTests.h"
#include "cmn/physics/Shapes.h"

using ZK::Math::Vector3;

namespace {

// Installed by SetCollisionActors; each public sweep returns false while it is null, and
// BoneSphere relies on that check having been made.
CollisionActors* g_collisionActors = nullptr;

ZK::Math::Vector4 Point4(const Vector3& p) { return {p.x, p.y, p.z, 1.0f}; }

// The actor's sphere at the game bone: ending at end (or the bone this
// tick), starting at start (or the bone the tick before, or where it ends);
// false when the bone has no point this tick.
bool BoneSphere(const CAIObject& actor, int gameBone, float radius, const Vector3* end, const Vector3* start,
                Physics::SphereShape* sphere)
{
    // A given end point replaces the bone lookup, so only without one can a bone with no point
    // fail the sphere.
    Vector3 endPoint{};
    if (end) endPoint = *end;
    else if (!g_collisionActors->GetBonePoint(actor, gameBone, &endPoint)) return false;
    // The start holds the end point unless a given start or the previous-point call writes it;
    // that call's result is not checked.
    Vector3 startPoint = endPoint;
    if (start) startPoint = *start;
    else g_collisionActors->GetPreviousBonePoint(actor, gameBone, &startPoint);
    sphere->radius = radius;
    sphere->startCentre = Point4(startPoint);
    sphere->endCentre = Point4(endPoint);
    return true;
}

// Actor A's stick sphere against each of two of B's bones, in order.
bool TestAgainstBones(const CAIObject* actorA, const CAIObject* actorB, float radius, const Vector3* end,
                      const Vector3* start, int firstBone, int secondBone, float boneRadius)
{
    Physics::SphereShape stick;
    if (!g_collisionActors || !actorA || !actorB ||
        !BoneSphere(*actorA, kSweepStickBone, radius, end, start, &stick))
        return false;
    // The stick sphere is built once and tried on both bones; the second bone is tested only when
    // the first misses. The end and start points shape only A's stick, never B's bones.
    return TestBoneSweep(actorB, firstBone, stick, boneRadius) || TestBoneSweep(actorB, secondBone, stick, boneRadius);
}

} // namespace

void SetCollisionActors(CollisionActors* actors)
{
    g_collisionActors = actors;
}

bool TestActorSweep(const CAIObject* actorA, const CAIObject* actorB, float radius, const Vector3* end,
                    const Vector3* start)
{
    Physics::SphereShape stick;
    if (!g_collisionActors || !actorA || !actorB ||
        !BoneSphere(*actorA, kSweepStickBone, radius, end, start, &stick))
        return false;
    Vector3 first{};
    Vector3 second{};
    // B's body is swept from its first kept position to its second, with its collision radius.
    g_collisionActors->GetBodyPositions(*actorB, &first, &second);
    Physics::SphereShape body(g_collisionActors->GetCollisionRadius(*actorB));
    body.startCentre = Point4(first);
    body.endCentre = Point4(second);
    // Null outputs: only whether the sweeps meet is wanted.
    return Physics::SweptSphereTest(stick, body, nullptr, nullptr);
}

bool TestBoneSweep(const CAIObject* actor, int gameBone, const Physics::SphereShape& sphere, float radius)
{
    Physics::SphereShape bone;
    // A bone sphere always runs from the previous tick's point (when there is one) to this tick's.
    if (!g_collisionActors || !actor || !BoneSphere(*actor, gameBone, radius, nullptr, nullptr, &bone)) return false;
    return Physics::SweptSphereTest(bone, sphere, nullptr, nullptr);
}

bool TestActorAgainstBones9And11(const CAIObject* actorA, const CAIObject* actorB, float radius, const Vector3* end,
                                 const Vector3* start)
{
    // The feet sweep with radius 0, as moving points.
    return TestAgainstBones(actorA, actorB, radius, end, start, kSweepLeftFootBone, kSweepRightFootBone, 0.0f);
}

bool TestActorAgainstBones15And16(const CAIObject* actorA, const CAIObject* actorB, float radius,
                                  const Vector3* end, const Vector3* start)
{
    return TestAgainstBones(actorA, actorB, radius, end, start, kSweepLeftForearmBone, kSweepRightForearmBone,
                            kForearmSweepRadius);
}
