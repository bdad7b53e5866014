// Player collision bodies: the shape instances that stand for one player at
// his own size (body and stick for a skater; body, stick, both blockers and
// both trappers for a goalie), posed from the player's skeleton. Six are made
// per match, four for skaters and two for goalies, and lent out for a test:
// acquire the body for an actor, test against it, release it. A body
// remembers the actor it was last made for, so that actor usually gets the
// same body back without a rebuild. The goal net has a body of its own,
// posed by one matrix.
//
// Named body parts of an actor's body can be switched off for a number of
// simulation steps (the skater code takes both skates out of collisions for
// a while); the switch follows the actor to whichever body it is lent.
#pragma once

#include "cmn/core/math/Matrix.h"

#include <cstdint>

class CollisionShape;
class ContactList;
struct ContactCollider;

inline constexpr int kMostBodyInstances = 6;
// Bone matrices are indexed by bone number.
inline constexpr int kMostBodyBones = 64;

// Instance order in a body.
enum BodyInstance : int {
    kBodyInstanceBody = 0,
    kBodyInstanceStick = 1,
    kBodyInstanceLeftBlocker = 2,
    kBodyInstanceRightTrapper = 3,
    kBodyInstanceRightBlocker = 4,
    kBodyInstanceLeftTrapper = 5,
};

// The kinds of body an actor asks for.
enum CollisionBodyKind : int {
    kCollisionBodySkater = 0,
    kCollisionBodyGoalie = 1,
};

class DetailedBody {
public:
    DetailedBody() = default;
    DetailedBody(const DetailedBody&) = delete;
    DetailedBody& operator=(const DetailedBody&) = delete;
    // Destroys every instance.
    virtual ~DetailedBody();
    // Poses every instance from the skeleton of the character whose slot is
    // the key: each bone's matrix without its scale (rows made unit),
    // keeping the previous pose. Nothing when the character has no pose.
    virtual void UpdatePose();

    // UpdatePose, then the shape's contact tests against every instance
    // (the collider owns the shape; the body has none); true when the list
    // is not empty afterwards. False for a null shape.
    bool TestShape(CollisionShape* shape, ContactList& contacts, const ContactCollider* collider);

    // The actor index the body is bound to, -1 when unbound.
    int Key() const { return key_; }
    void SetKey(int key) { key_ = key; }
    int InstanceCount() const { return instanceCount_; }
    CollisionShape* Instance(int i) const { return instances_[i]; }
    // Takes the instance (which may be null), destroying the one there.
    void SetInstance(int i, CollisionShape* instance);
    // The bones the skeleton instances' children follow, ascending.
    void CollectUsedBones();
    int UsedBoneCount() const { return usedBoneCount_; }
    int UsedBone(int i) const { return usedBones_[i]; }

private:
    std::int32_t key_ = -1;
    std::int32_t instanceCount_ = 0;
    CollisionShape* instances_[kMostBodyInstances] = {};
    std::uint8_t usedBones_[kMostBodyBones] = {};
    std::int32_t usedBoneCount_ = 0;
};

class NetBody final : public DetailedBody {
public:
    // The net stands where its matrix puts it.
    void UpdatePose() override {}
    // Moves every instance by the matrix, keeping the previous pose.
    void SetTransform(const ZK::Math::Matrix44& matrix);
};

// A body bound to the key with instances of the library's player body and
// stick (or of the goalie's body, stick, left blocker, right trapper, right
// blocker and left trapper) at the scale; null without memory.
DetailedBody* CreatePlayerBody(int key, const ZK::Math::Vector3& scale);
DetailedBody* CreateGoalieBody(int key, const ZK::Math::Vector3& scale);
// The net shape's instance at scale 1, placed by the matrix; null when the
// library has no net shape or memory runs out.
NetBody* CreateNetBody(const ZK::Math::Matrix44& matrix);

// From the library's load: the six bodies unbound at scale 1, all free and
// of age 0.
void BuildCollisionBodies();
// A body for the actor: kind 0 (skater) from bodies 0 to 3, kind 1 (goalie)
// from 4 and 5, any other kind body 0 only. The free body still bound to the
// key comes back as it is; else the free body unused longest (ties to the
// higher number) is bound to the key and rebuilt at the actor's size (a
// skater's stick three times as thick), a goalie's blocker and trapper for
// his hands. Null when every body of the kind is lent (the caller skips the
// test) or there are none.
DetailedBody* AcquireCollisionBody(int kind, int key, bool blockerOnLeft, float scale);
// The body is free again; every other free body has waited one more loan.
void ReleaseCollisionBody(DetailedBody* body);
// The first body bound to the key, or null.
DetailedBody* FindCollisionBody(int key);

// Switches the body part (a body-part id) of the actor's body off for the
// number of steps; dropped when the records run out or the id is not a part.
void RegisterShapeInstance(int key, int partId, int ticks);
// Counts the switched-off parts down by the steps passed: a part still
// counting is kept off on the body bound to its actor, one that reaches 0 is
// switched on again there and forgotten.
void UpdateShapeInstances(int ticksPassed);

// Match end: the library's shapes and archive, the six bodies and every
// switched-off part.
void ReleaseCollisionBodies();
