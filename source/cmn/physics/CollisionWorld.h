// Physics::CollisionWorld: finds the contacts between the bodies of an island
// through the pair tests of their shapes and turns them into impulses. It
// keeps the buffers the pair tests write into, the records of the body pairs
// in contact during the current island step (a list over the library's
// list-node pool, records from a pool of 50) and the pair cache of the box
// tests. Everything is sized when the world is made: nothing allocates during
// a step, and a pool that runs dry drops the contact it was asked to hold.
#pragma once

#include "cmn/physics/Allocator.h"
#include "cmn/physics/ContactPair.h"
#include "cmn/physics/FixedPool.h"
#include "cmn/physics/ListNodePool.h"
#include "cmn/physics/PairCache.h"

#include <cstdint>

namespace Physics {

class Body;
class Shape;

class CollisionWorld : public AllocatedObject {
public:
    // Called with a record on the first impulse it receives.
    using ContactCallback = void (*)(const ContactPair& pair);

    static constexpr std::int32_t kPairRecords = 50;
    static constexpr std::int32_t kMaxResolvePasses = 10;
    // Pair tests report contacts up to this far apart.
    static constexpr float kContactTolerance = 0.001f;

    CollisionWorld(ListNodePool& nodes, ContactCallback callback);
    ~CollisionWorld();
    CollisionWorld(const CollisionWorld&) = delete;
    CollisionWorld& operator=(const CollisionWorld&) = delete;

    // Whether every buffer and pool was had from the allocator.
    bool IsReady() const { return ready_; }

    // Tests the shapes the two bodies choose for each other, placed from
    // their poses, and files the contacts in the record (taking one from the
    // pool when none is given and a contact is found). Returns 1 when a
    // contact penetrates, else the state of the last one filed, 0 when
    // there is none (or no shape, or no record to be had).
    std::int32_t CollidePair(Body& a, Body& b, ContactPair* record);
    // The pair test of the two shapes' kinds, smaller kind first.
    void Dispatch(Shape& a, Shape& b, float tolerance, std::int32_t partA, std::int32_t partB);
    // Every pair of the bodies in which the later one is at or after
    // firstGrouped and one of the two is awake. 1 when a pair penetrates.
    std::int32_t CollideIsland(Body* const* bodies, std::int32_t count, std::int32_t firstGrouped);
    // Tests every filed pair again: 1 when one penetrates, else the state of
    // the last pair that has one, else 0.
    std::int32_t RecollidePairs();
    // Impulse passes over the filed pairs until one applies no impulse, at
    // most 10; then every record returns to its pool. False when all 10
    // passes applied impulses.
    bool ResolveContacts();

    // The cache entry of an ordered key pair, made when missing; null when
    // the cache's pools have run dry.
    PairCacheEntry* GetPairCache(std::uintptr_t keyA, std::uintptr_t keyB);
    // Keyed by two shapes' addresses.
    PairCacheEntry* GetPairCache(const void* a, const void* b) { return cache_.Get(a, b); }
    // Once per library step: entries unused for three steps are freed.
    void AgeCache();
    void ClearCache();

    // The time at which the simulation classifies pairs from now on.
    void SetPairTime(float time) { pairTime_ = time; }

    // Visits every filed record in list order.
    template <typename Visit>
    void VisitPairs(Visit visit)
    {
        for (ListNode* n = pairs_.First(); n != pairs_.End(); n = n->next) visit(*static_cast<ContactPair*>(n->payload));
    }
    std::uint32_t PairRecordCount() const { return pairRecords_.InUse(); }

private:
    ContactPair* NewPair(Body& a, Body& b);
    void Classify(ContactPair& record);
    void UpdatePairVelocity(ContactPair& record);
    bool ApplyPairImpulse(ContactPair& record);
    void ApplyCollisionImpulse(ContactPair& record, float restitution);
    void ReleasePairs();

    ListNodePool& nodes_;
    PairTestBuffers buffers_;
    NodeList pairs_;
    ContactCallback contactCallback_;
    PairCache cache_;
    FixedPool pairRecords_;
    float pairTime_ = 0.0f;
    bool ready_;
};

}  // namespace Physics
