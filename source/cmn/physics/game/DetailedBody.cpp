// The players' detailed collision bodies, their loans and the switched-off
// body parts.
#include "cmn/physics/game/DetailedBody.h"

#include "cmn/anim/BoneTable.h"
#include "cmn/core/VorPool.h"
#include "cmn/physics/game/BodyParts.h"
#include "cmn/physics/game/CollisionShape.h"
#include "cmn/physics/game/CollisionShapeLibrary.h"
#include "cmn/physics/game/CompoundShapes.h"
#include "cmn/physics/game/Contact.h"
#include "cmn/physics/game/ShapeMath.h"

#include <cmath>
#include <new>

using ZK::Math::Matrix44;
using ZK::Math::Vector3;

namespace {

// Lends six detailed collision bodies held in file-level arrays, where each slot has a body, an
// in-use flag and an age. The age counts the ReleaseCollisionBody calls a body has sat through
// while free. BuildCollisionBodies fills the slots, AcquireCollisionBody hands out a free body of
// the asked kind, rebinding and rescaling it unless it is still bound to the same key, and
// ReleaseCollisionBody returns it. Posing writes the bones a body uses into one bone-matrix array
// shared by all bodies, then updates the instances. Switched-off parts are pool records on a
// circular list keyed by actor, reapplied whenever a body is acquired or the list counts down.
constexpr int kCollisionBodyCount = 6;
// Slots 0 to 3 hold skater bodies and slots 4 and 5 goalie bodies; BuildCollisionBodies and
// AcquireCollisionBody both split the range here.
constexpr int kFirstGoalieBody = 4;
// Y and z factor of a skater's stick when RebuildForActor rescales it: scale 1.2 gives a stick
// scale of (1.2, 3.6, 3.6). CreatePlayerBody does not apply it.
constexpr float kStickThickness = 3.0f;
constexpr int kPlayerBodyInstances = 2;
// One library slot per BodyInstance value in CreateGoalieBody's table.
constexpr int kGoalieBodyInstances = 6;
// Capacity of the switched-off part pool; RegisterShapeInstance drops a request when the pool
// gives back no record.
constexpr int kSuppressedPartRecords = 128;

DetailedBody* g_collisionBodies[kCollisionBodyCount] = {};
// Set while a body is lent; lent bodies are skipped by AcquireCollisionBody and are not aged by
// ReleaseCollisionBody.
bool g_collisionBodyInUse[kCollisionBodyCount] = {};
// Zeroed on build and on release, raised by one for each free body on every ReleaseCollisionBody
// call; the highest age is the one picked for rebinding.
int g_collisionBodyAge[kCollisionBodyCount] = {};

// The bone matrices a body is posed by; bones no instance follows stay
// identity.
Matrix44 g_bodyBoneMatrices[kMostBodyBones];
// Set once UpdatePose has filled the shared matrices with identity, which happens on its first
// call that finds a pose.
bool g_bodyBoneMatricesReady = false;

// A switched-off part, on a doubly linked list from a fixed pool.
struct SuppressedPart {
    // Links of the circular list; the sentinel g_suppressedParts closes it, so an empty list has
    // both sentinel links pointing at the sentinel itself.
    SuppressedPart* previous;
    SuppressedPart* next;
    // The actor key cut to 8 bits by RegisterShapeInstance; lookups compare this 0 to 255 value
    // against each body's key.
    std::uint8_t key;
    // Steps left, also 8 bits: a request of 300 steps is stored as 44 by the cast.
    std::uint8_t ticks;
    // Name from GetBodyPartName, matched against the skeleton's child names each time the switch
    // is applied.
    const char* part;
};

// Backing storage handed to the pool on the first allocation.
SuppressedPart g_suppressedPartNodes[kSuppressedPartRecords];
VorPool g_suppressedPartPool;
bool g_suppressedPartPoolReady = false;
// Sentinel of the list: its key, ticks and part are never read, and it is never unlinked.
SuppressedPart g_suppressedParts{&g_suppressedParts, &g_suppressedParts, 0, 0, nullptr};

Vector3 UniformScale(float s) { return {s, s, s}; }

// The part's child of the body's first instance (a skeleton) on or off.
void SetPartEnabled(DetailedBody* body, const char* part, bool enabled)
{
    // A null body (no body bound to the key) or a first instance that is not a skeleton changes
    // nothing. Only instance 0 is searched, which is the body shape in both skater and goalie
    // bodies.
    CollisionShape* first = body && body->InstanceCount() > 0 ? body->Instance(0) : nullptr;
    if (!first || first->Kind() != kShapeKindSkeleton) return;
    auto* skeleton = static_cast<SkeletonShape*>(first);
    const int child = skeleton->FindChildByName(part);
    if (enabled) skeleton->EnableChild(child);
    else skeleton->DisableChild(child);
}

// Null when the library has no shape in the slot; the caller then stores a null instance.
CollisionShape* InstanceOf(CollisionShapeSlot slot, const Vector3& scale)
{
    const CollisionShape* source = GetCollisionShape(slot);
    return source ? source->CreateInstance(scale) : nullptr;
}

// Instance i rebuilt from the slot's shape at the scale.
void RescaleInstance(DetailedBody& body, int i, CollisionShapeSlot slot, const Vector3& scale)
{
    // If either is missing, the instance stays at its previous scale.
    CollisionShape* instance = body.Instance(i);
    const CollisionShape* source = GetCollisionShape(slot);
    if (instance && source) instance->Rescale(*source, scale);
}

void EnableInstance(DetailedBody& body, int i, bool enabled)
{
    if (CollisionShape* instance = body.Instance(i)) instance->SetEnabled(enabled);
}

// Skaters get body and stick rescaled. Goalies also get the blocker and trapper pair for their
// hands switched on and rescaled, while the other pair is switched off and left at its old scale.
// Example: blockerOnLeft true enables instances 2 and 3 with the left blocker and right trapper
// shapes and disables 4 and 5.
void RebuildForActor(DetailedBody& body, bool goalie, bool blockerOnLeft, float scale)
{
    const Vector3 size = UniformScale(scale);
    if (!goalie) {
        RescaleInstance(body, kBodyInstanceBody, kShapePlayerBody, size);
        RescaleInstance(body, kBodyInstanceStick, kShapePlayerStick, {scale, kStickThickness * scale, kStickThickness * scale});
        return;
    }
    RescaleInstance(body, kBodyInstanceBody, kShapeGoalieBody, size);
    RescaleInstance(body, kBodyInstanceStick, kShapeGoalieStick, size);
    // A goalie with his blocker on the left catches with his right hand.
    const int onBlocker = blockerOnLeft ? kBodyInstanceLeftBlocker : kBodyInstanceRightBlocker;
    const int onTrapper = blockerOnLeft ? kBodyInstanceRightTrapper : kBodyInstanceLeftTrapper;
    const int offBlocker = blockerOnLeft ? kBodyInstanceRightBlocker : kBodyInstanceLeftBlocker;
    const int offTrapper = blockerOnLeft ? kBodyInstanceLeftTrapper : kBodyInstanceRightTrapper;
    EnableInstance(body, offBlocker, false);
    EnableInstance(body, offTrapper, false);
    EnableInstance(body, onBlocker, true);
    EnableInstance(body, onTrapper, true);
    RescaleInstance(body, onBlocker, blockerOnLeft ? kShapeLeftBlocker : kShapeRightBlocker, size);
    RescaleInstance(body, onTrapper, blockerOnLeft ? kShapeRightTrapper : kShapeLeftTrapper, size);
}

SuppressedPart* AllocSuppressedPart()
{
    // The pool is set up on the first request, so no separate init call is needed; it is never
    // torn down, only emptied.
    if (!g_suppressedPartPoolReady) {
        g_suppressedPartPool.Init(g_suppressedPartNodes, kSuppressedPartRecords, sizeof(SuppressedPart));
        g_suppressedPartPoolReady = true;
    }
    return static_cast<SuppressedPart*>(g_suppressedPartPool.Alloc());
}

// Requires a record currently on the list; its neighbours are joined around it before the memory
// goes back to the pool.
void UnlinkSuppressedPart(SuppressedPart* record)
{
    record->previous->next = record->next;
    record->next->previous = record->previous;
    g_suppressedPartPool.Free(record);
}

} // namespace

// Deletes all six slots, not only the first instanceCount_, since unused slots start null.
DetailedBody::~DetailedBody()
{
    for (CollisionShape*& instance : instances_) {
        delete instance;
        instance = nullptr;
    }
}

// i must lie in 0 to 5. The count grows to i + 1 and never shrinks, so storing null in the top
// slot keeps the count, and the loops below skip the null.
void DetailedBody::SetInstance(int i, CollisionShape* instance)
{
    delete instances_[i];
    instances_[i] = instance;
    if (i >= instanceCount_) instanceCount_ = i + 1;
}

// Counts how many skeleton children follow each bone, then lists each bone with a nonzero count
// once, in ascending order; bones outside 0 to 63 are ignored. Example: children on bones 5, 3 and
// 5 give usedBones_ {3, 5} and a count of 2. Must run again when the instances change, since
// UpdatePose writes only these bones.
void DetailedBody::CollectUsedBones()
{
    int uses[kMostBodyBones] = {};
    for (int i = 0; i < instanceCount_; ++i) {
        const CollisionShape* instance = instances_[i];
        if (!instance || instance->Kind() != kShapeKindSkeleton) continue;
        const auto* skeleton = static_cast<const SkeletonShape*>(instance);
        for (int c = 0; c < skeleton->ChildCount(); ++c) {
            const int bone = skeleton->Bone(c);
            if (bone >= 0 && bone < kMostBodyBones) ++uses[bone];
        }
    }
    usedBoneCount_ = 0;
    for (int bone = 0; bone < kMostBodyBones; ++bone)
        if (uses[bone] > 0) usedBones_[usedBoneCount_++] = static_cast<std::uint8_t>(bone);
}

void DetailedBody::UpdatePose()
{
    // An unbound key (-1) or a character without pose matrices returns early, leaving every
    // instance at its previous pose.
    const Matrix44* pose = key_ >= 0 ? GetCharacterPoseMatrices(key_) : nullptr;
    if (!pose) return;
    // The array is shared by every body. Bones no body has used stay identity, and each body
    // overwrites only its own bones before updating.
    if (!g_bodyBoneMatricesReady) {
        for (Matrix44& m : g_bodyBoneMatrices) m = IdentityMatrix44();
        g_bodyBoneMatricesReady = true;
    }
    for (int i = 0; i < usedBoneCount_; ++i) {
        const int bone = usedBones_[i];
        Matrix44& out = g_bodyBoneMatrices[bone];
        // Each of the first three rows is divided by its length, which drops scale: a row (2, 0,
        // 0, 0) becomes (1, 0, 0, 0). A zero row is kept as it is rather than divided by zero.
        for (int row = 0; row < 3; ++row) {
            const float* in = pose[bone].m[row];
            const float length = std::sqrt(in[0] * in[0] + in[1] * in[1] + in[2] * in[2] + in[3] * in[3]);
            const float k = length > 0.0f ? 1.0f / length : 1.0f;
            for (int j = 0; j < 4; ++j) out.m[row][j] = in[j] * k;
        }
        // The fourth row is copied without normalizing.
        for (int j = 0; j < 4; ++j) out.m[3][j] = pose[bone].m[3][j];
    }
    for (int i = 0; i < instanceCount_; ++i)
        if (instances_[i]) instances_[i]->Update(g_bodyBoneMatrices, kMostBodyBones, true);
}

// Contacts are appended, not cleared, so a list that already held contacts returns true even when
// this body adds none.
bool DetailedBody::TestShape(CollisionShape* shape, ContactList& contacts, const ContactCollider* collider)
{
    if (!shape) return false;
    // Posing comes first so the tests see the current bones.
    UpdatePose();
    for (int i = 0; i < instanceCount_; ++i)
        if (instances_[i]) shape->TestContacts(*instances_[i], contacts, collider, nullptr);
    return !contacts.IsEmpty();
}

void NetBody::SetTransform(const Matrix44& matrix)
{
    // Each instance is given a one-matrix array, so all of them move by the same transform.
    for (int i = 0; i < InstanceCount(); ++i)
        if (CollisionShape* instance = Instance(i)) instance->Update(&matrix, 1, true);
}

// A missing library shape leaves a null instance, but the body is still returned with both slots
// counted. The stick uses the scale unchanged here; RebuildForActor thickens it later.
DetailedBody* CreatePlayerBody(int key, const Vector3& scale)
{
    auto* body = new (std::nothrow) DetailedBody();
    if (!body) return nullptr;
    body->SetKey(key);
    body->SetInstance(kBodyInstanceBody, InstanceOf(kShapePlayerBody, scale));
    body->SetInstance(kBodyInstanceStick, InstanceOf(kShapePlayerStick, scale));
    body->CollectUsedBones();
    return body;
}

DetailedBody* CreateGoalieBody(int key, const Vector3& scale)
{
    auto* body = new (std::nothrow) DetailedBody();
    if (!body) return nullptr;
    body->SetKey(key);
    // Table order matches the BodyInstance values, so instance i holds the shape RebuildForActor
    // expects in slot i.
    constexpr CollisionShapeSlot kGoalieSlots[kGoalieBodyInstances] = {
        kShapeGoalieBody, kShapeGoalieStick, kShapeLeftBlocker, kShapeRightTrapper, kShapeRightBlocker,
        kShapeLeftTrapper};
    for (int i = 0; i < kGoalieBodyInstances; ++i) body->SetInstance(i, InstanceOf(kGoalieSlots[i], scale));
    body->CollectUsedBones();
    return body;
}

NetBody* CreateNetBody(const Matrix44& matrix)
{
    // The instance is made first so that a missing net shape costs no body. If the body cannot be
    // allocated, the instance is deleted here, since nothing else owns it.
    CollisionShape* instance = InstanceOf(kShapeNet, UniformScale(1.0f));
    if (!instance) return nullptr;
    auto* body = new (std::nothrow) NetBody();
    if (!body) {
        delete instance;
        return nullptr;
    }
    body->SetInstance(0, instance);
    body->SetTransform(matrix);
    return body;
}

void BuildCollisionBodies()
{
    for (int i = 0; i < kCollisionBodyCount; ++i) {
        delete g_collisionBodies[i];
        // Deleting first means a second build replaces the bodies. A failed allocation leaves a
        // null slot, which AcquireCollisionBody and FindCollisionBody skip.
        g_collisionBodies[i] = i < kFirstGoalieBody ? CreatePlayerBody(-1, UniformScale(1.0f))
                                                    : CreateGoalieBody(-1, UniformScale(1.0f));
        g_collisionBodyInUse[i] = false;
        g_collisionBodyAge[i] = 0;
    }
}

DetailedBody* AcquireCollisionBody(int kind, int key, bool blockerOnLeft, float scale)
{
    const bool goalie = kind == kCollisionBodyGoalie;
    const int first = goalie ? kFirstGoalieBody : 0;
    // A skater searches 0 to 3 and a goalie 4 and 5; any other kind gets first 0 and last 0, so
    // only body 0.
    const int last = kind == kCollisionBodySkater ? kFirstGoalieBody - 1 : goalie ? kCollisionBodyCount - 1 : 0;
    int byKey = -1;
    int replacement = -1;
    int bestAge = 0;
    // A free body already bound to the key ends the search. Otherwise the free body with the
    // highest age wins; with >= and bestAge starting at 0, any free body qualifies and later slots
    // win ties. Example: free bodies 0, 1 and 3 aged 2, 2 and 0 pick body 1.
    for (int i = first; i <= last; ++i) {
        if (g_collisionBodyInUse[i] || !g_collisionBodies[i]) continue;
        if (g_collisionBodies[i]->Key() == key) {
            byKey = i;
            break;
        }
        if (g_collisionBodyAge[i] >= bestAge) {
            bestAge = g_collisionBodyAge[i];
            replacement = i;
        }
    }
    const int chosen = byKey >= 0 ? byKey : replacement;
    if (chosen < 0) return nullptr;
    DetailedBody* body = g_collisionBodies[chosen];
    g_collisionBodyInUse[chosen] = true;
    // Only a newly bound body is rebuilt; a body returned by key keeps its scale and hand setup
    // from its last rebuild.
    if (byKey < 0) {
        body->SetKey(key);
        RebuildForActor(*body, goalie, blockerOnLeft, scale);
    }
    // Passing 0 counts nothing down but reapplies every switched-off part to the body each key now
    // holds, so the actor's parts are off on this body too.
    UpdateShapeInstances(0);
    return body;
}

void ReleaseCollisionBody(DetailedBody* body)
{
    // One pass does both jobs: free bodies age by one, and the first lent slot holding this body
    // becomes free at age 0. The released body is still lent during the pass, so it does not age;
    // an unknown body only ages the others.
    bool released = false;
    for (int i = 0; i < kCollisionBodyCount; ++i) {
        if (!g_collisionBodyInUse[i]) {
            ++g_collisionBodyAge[i];
        } else if (!released && g_collisionBodies[i] == body) {
            g_collisionBodyInUse[i] = false;
            g_collisionBodyAge[i] = 0;
            released = true;
        }
    }
}

DetailedBody* FindCollisionBody(int key)
{
    // Lent and free bodies alike are searched; the first in slot order wins, and key -1 matches
    // any unbound body.
    for (DetailedBody* body : g_collisionBodies)
        if (body && body->Key() == key) return body;
    return nullptr;
}

void RegisterShapeInstance(int key, int partId, int ticks)
{
    const char* part = GetBodyPartName(partId);
    // An id without a part name drops the request before a record is taken.
    if (!part) return;
    SuppressedPart* record = AllocSuppressedPart();
    if (!record) return;
    record->key = static_cast<std::uint8_t>(key);
    record->ticks = static_cast<std::uint8_t>(ticks);
    record->part = part;
    // Inserted between the sentinel and its old first record, so newer records are visited first.
    record->previous = &g_suppressedParts;
    record->next = g_suppressedParts.next;
    g_suppressedParts.next->previous = record;
    g_suppressedParts.next = record;
    // The part goes off at once on the body bound to the key, if any. A count of 0 still switches
    // it off until the next update restores it.
    SetPartEnabled(FindCollisionBody(record->key), part, false);
}

void UpdateShapeInstances(int ticksPassed)
{
    // The next record is read before the current one may be unlinked and returned to the pool.
    for (SuppressedPart* record = g_suppressedParts.next; record != &g_suppressedParts;) {
        SuppressedPart* next = record->next;
        // Counts stay 8-bit; one that would pass 0 has reached it.
        record->ticks = ticksPassed < record->ticks ? static_cast<std::uint8_t>(record->ticks - ticksPassed) : 0;
        DetailedBody* body = FindCollisionBody(record->key);
        // Records for the same part act in list order, newest first, and the last one visited in a
        // pass decides. So an older record reaching 0 switches the part on even while a newer one
        // is still counting.
        if (record->ticks > 0) {
            SetPartEnabled(body, record->part, false);
        } else {
            SetPartEnabled(body, record->part, true);
            UnlinkSuppressedPart(record);
        }
        record = next;
    }
}

void ReleaseCollisionBodies()
{
    for (int i = 0; i < kCollisionBodyCount; ++i) {
        // Bodies and their instances are deleted before the shape library is released. The list is
        // emptied record by record back into the pool, which stays set up.
        delete g_collisionBodies[i];
        g_collisionBodies[i] = nullptr;
        g_collisionBodyInUse[i] = false;
        g_collisionBodyAge[i] = 0;
    }
    while (g_suppressedParts.next != &g_suppressedParts) UnlinkSuppressedPart(g_suppressedParts.next);
    ReleaseCollisionShapeLibrary();
}
