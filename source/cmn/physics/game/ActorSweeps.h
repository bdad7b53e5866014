// Sweeps of spheres fixed to actors' bones, which the skater rules use to
// tell whether a moving point of one player (his stick) meets another player
// (his body, feet or forearms) during the last step. An actor's sphere ends
// at its game bone's point this tick and starts at the bone's point of the
// tick before (or where the caller says); the two spheres' sweeps are tested
// against each other by the physics library.
//
// The actors are the AI's: this layer asks about them through the
// CollisionActors interface that the AI installs, and never looks inside.
#pragma once

#include "cmn/core/math/Vector.h"

class CAIObject;
class CollisionBox;
namespace Physics {
struct SphereShape;
}

// What the bone sweeps ask of the AI's actors.
class CollisionActors {
public:
    // The world point of the actor's game bone (BoneTable.h) from this
    // tick's pose, brought up to date through the actor's skeleton body, on
    // the actor's own side; false when it has none.
    virtual bool GetBonePoint(const CAIObject& actor, int gameBone, ZK::Math::Vector3* out) = 0;
    // The same point from the previous tick's snapshot; false when there is
    // none.
    virtual bool GetPreviousBonePoint(const CAIObject& actor, int gameBone, ZK::Math::Vector3* out) = 0;
    // The two positions the actor's body keeps, in their order.
    virtual void GetBodyPositions(const CAIObject& actor, ZK::Math::Vector3* first, ZK::Math::Vector3* second) = 0;
    // The reach of the actor's body about its position.
    virtual float GetCollisionRadius(const CAIObject& actor) = 0;

protected:
    ~CollisionActors() = default;
};

// Installs the AI's answers (null for none: every sweep then misses).
void SetCollisionActors(CollisionActors* actors);

// The game bones the sweeps use: a point on the stick between heel and
// blade, the two feet and the two forearms.
inline constexpr int kSweepStickBone = 5;
inline constexpr int kSweepLeftFootBone = 9;
inline constexpr int kSweepRightFootBone = 11;
inline constexpr int kSweepLeftForearmBone = 15;
inline constexpr int kSweepRightForearmBone = 16;
// The forearms' reach.
inline constexpr float kForearmSweepRadius = 96.0f;

// Actor A's stick sphere of the radius (ending and starting at the given
// points where they are given) against actor B's body moving from its first
// kept position to its second, with B's collision radius.
bool TestActorSweep(const CAIObject* actorA, const CAIObject* actorB, float radius, const ZK::Math::Vector3* end,
                    const ZK::Math::Vector3* start);
// The actor's sphere of the radius at the game bone against the sphere.
bool TestBoneSweep(const CAIObject* actor, int gameBone, const Physics::SphereShape& sphere, float radius);
// Actor A's stick sphere against B's feet (radius 0), then his forearms
// (radius 96); true at the first hit.
bool TestActorAgainstBones9And11(const CAIObject* actorA, const CAIObject* actorB, float radius,
                                 const ZK::Math::Vector3* end, const ZK::Math::Vector3* start);
bool TestActorAgainstBones15And16(const CAIObject* actorA, const CAIObject* actorB, float radius,
                                  const ZK::Math::Vector3* end, const ZK::Math::Vector3* start);
