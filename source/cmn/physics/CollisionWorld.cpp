// The collision world: pair detection, contact records and impulse response.
#include "cmn/physics/CollisionWorld.h"

#include "cmn/physics/Body.h"
#include "cmn/physics/PairTests.h"
#include "cmn/physics/Shape.h"

#include <cmath>

namespace Physics {

namespace {

// Every resolved contact separates at least this fast.
constexpr float kMinBounceSpeed = 0.4f;
// The friction impulse is this share of the one that would stop the sliding.
constexpr float kFrictionShare = 0.008f;

// Keeps x, y and z and sets w to zero. A normal whose w carries a plane offset can then be scaled
// and added as a pure direction.
Vector4 Direction3(const Vector4& v) { return {v.x, v.y, v.z, 0.0f}; }

}  // namespace

CollisionWorld::CollisionWorld(ListNodePool& nodes, ContactCallback callback)
    : nodes_(nodes), contactCallback_(callback), cache_(nodes)
{
    // The three run in order and stop at the first failure, so the later ones may never be made.
    // ready_ records only whether all three succeeded. The cache draws on the same list-node pool
    // as the pair list.
    ready_ = buffers_.Init() && cache_.Init() && pairRecords_.Create(kPairRecords, sizeof(ContactPair));
}

CollisionWorld::~CollisionWorld()
{
    // Records go back to their pool first, because Destroy expects no block in use.
    ReleasePairs();
    cache_.Release();
    pairRecords_.Destroy();
}

PairCacheEntry* CollisionWorld::GetPairCache(std::uintptr_t keyA, std::uintptr_t keyB) { return cache_.Get(keyA, keyB); }

void CollisionWorld::AgeCache() { cache_.Age(); }

void CollisionWorld::ClearCache() { cache_.Clear(); }

void CollisionWorld::Dispatch(Shape& a, Shape& b, float tolerance, std::int32_t partA, std::int32_t partB)
{
    // Pair tests are looked up with the smaller kind first. swapped tells the test that the shapes
    // arrive in reverse order. A pair of kinds with no test finds nothing.
    const bool swapped = a.Kind() > b.Kind();
    Shape& first = swapped ? b : a;
    Shape& second = swapped ? a : b;
    if (const PairTest test = FindPairTest(first.Kind(), second.Kind()))
        test(first, second, tolerance, swapped, partA, partB, buffers_);
}

ContactPair* CollisionWorld::NewPair(Body& a, Body& b)
{
    auto* record = static_cast<ContactPair*>(pairRecords_.Alloc());
    if (!record) return nullptr;
    // A record that cannot get a list node would be lost to the pool, so it is handed back at
    // once.
    if (!pairs_.PushFront(nodes_, record)) {
        pairRecords_.Free(record);
        return nullptr;
    }
    *record = ContactPair{};
    record->bodyA = &a;
    record->bodyB = &b;
    return record;
}

void CollisionWorld::Classify(ContactPair& record)
{
    const Contact& c = record.contact;
    // A penetrating record keeps no velocity here; UpdatePairVelocity computes it before any
    // impulse is applied.
    if (c.distance < 0.0f) {
        record.state = kContactPenetrating;
        return;
    }
    const Vector4 v = Sub4(record.bodyA->GetPointVelocity(c.location), record.bodyB->GetPointVelocity(c.location));
    const float vn = Dot3(c.normal, v);
    // A normal speed of exactly zero counts as touching, so resting contacts stay eligible for
    // impulses.
    if (vn > 0.0f) {
        record.state = kContactSeparating;
        return;
    }
    record.normalSpeed = vn;
    record.tangentialVelocity = Direction3(MulAdd4(v, -vn, c.normal));
    record.time = pairTime_;
    record.state = kContactTouching;
}

std::int32_t CollisionWorld::CollidePair(Body& a, Body& b, ContactPair* record)
{
    // A filed record reuses the sub-shapes of its last contact, while a new pair tests whole
    // shapes (-1).
    const std::int32_t partA = record ? record->contact.partA : -1;
    const std::int32_t partB = record ? record->contact.partB : -1;
    Shape* shapeA = a.SelectShape(b.Category());
    Shape* shapeB = b.SelectShape(a.Category());
    if (!shapeA || !shapeB) return kContactNone;
    a.PlaceShape(*shapeA, partA);
    b.PlaceShape(*shapeB, partB);
    // The tests append to the buffer, so the previous pair's contacts are cleared first.
    buffers_.contacts.Clear();
    Dispatch(*shapeA, *shapeB, kContactTolerance, partA, partB);
    if (buffers_.contacts.IsEmpty()) {
        if (record) record->state = kContactNone;
        return kContactNone;
    }
    if (!record) record = NewPair(a, b);
    if (!record) {
        // No record to hold them: the contacts are dropped.
        buffers_.contacts.Clear();
        return kContactNone;
    }
    bool penetrating = false;
    // Pop takes the last written contact first, so the record ends with the first contact the test
    // wrote, and its state is that contact's. Penetration by any of the contacts is still
    // reported.
    while (!buffers_.contacts.IsEmpty()) {
        record->contact = buffers_.contacts.Pop();
        Classify(*record);
        penetrating = penetrating || record->state == kContactPenetrating;
    }
    return penetrating ? kContactPenetrating : record->state;
}

std::int32_t CollisionWorld::CollideIsland(Body* const* bodies, std::int32_t count, std::int32_t firstGrouped)
{
    std::int32_t result = kContactNone;
    for (std::int32_t i = 0; i < count; ++i) {
        // j starts at the larger of i + 1 and firstGrouped. With count 5 and firstGrouped 3, i = 0
        // tests 3 and 4 and i = 3 tests 4. Pairs that both lie before index 3 are never tested.
        for (std::int32_t j = i + 1 > firstGrouped ? i + 1 : firstGrouped; j < count; ++j) {
            if (bodies[i]->IsAsleep() && bodies[j]->IsAsleep()) continue;
            if (CollidePair(*bodies[i], *bodies[j], nullptr) == kContactPenetrating) result = kContactPenetrating;
        }
    }
    return result;
}

std::int32_t CollisionWorld::RecollidePairs()
{
    bool penetrating = false;
    std::int32_t last = kContactNone;
    // Records are pushed at the front, so list order is newest first. last ends as the state of
    // the oldest record that still has a contact.
    VisitPairs([&](ContactPair& record) {
        CollidePair(*record.bodyA, *record.bodyB, &record);
        if (record.state == kContactPenetrating) penetrating = true;
        if (record.state != kContactNone) last = record.state;
    });
    return penetrating ? kContactPenetrating : last;
}

void CollisionWorld::UpdatePairVelocity(ContactPair& record)
{
    const Contact& c = record.contact;
    const Vector4 v = Sub4(record.bodyA->GetPointVelocity(c.location), record.bodyB->GetPointVelocity(c.location));
    record.normalSpeed = Dot3(c.normal, v);
    if (record.normalSpeed > 0.0f) {
        record.state = kContactSeparating;
        return;
    }
    // A separating record returns before this line and keeps its old tangential velocity, but
    // ApplyPairImpulse skips such records.
    record.tangentialVelocity = Direction3(MulAdd4(v, -record.normalSpeed, c.normal));
    record.state = kContactTouching;
}

void CollisionWorld::ApplyCollisionImpulse(ContactPair& record, float restitution)
{
    Body& a = *record.bodyA;
    Body& b = *record.bodyB;
    const Vector4& at = record.contact.location;
    const Vector4 n = Direction3(record.contact.normal);
    const float kA = a.GetEffectiveInverseMass(at, n, a.PendingIndex());
    const float kB = b.GetEffectiveInverseMass(at, n, b.PendingIndex());
    // j (kA + kB) = -(1 + e) vn. With vn = -2, e = 0.2 and kA + kB = 0.5, j = 1.2 x 2 / 0.5 = 4.8
    // along the normal, pushing A away from B.
    const float j = -(1.0f + restitution) * record.normalSpeed / (kA + kB);
    Vector4 impulse = Scale4(n, j);
    const float sliding = Length4(record.tangentialVelocity);
    if (sliding > 0.0f) {
        const Vector4 u = Scale4(record.tangentialVelocity, 1.0f / sliding);
        const float kuA = a.GetEffectiveInverseMass(at, u, a.PendingIndex());
        const float kuB = b.GetEffectiveInverseMass(at, u, b.PendingIndex());
        // The friction part points against the sliding direction u and is added to the normal
        // impulse as one vector.
        impulse = MulAdd4(impulse, -kFrictionShare * sliding / (kuA + kuB), u);
    }
    a.ApplyImpulse(at, impulse, a.PendingIndex());
    // B receives the equal and opposite impulse at the same point.
    b.ApplyImpulse(at, Negate4(impulse), b.PendingIndex());
}

bool CollisionWorld::ApplyPairImpulse(ContactPair& record)
{
    const float vn = record.normalSpeed;
    // Zero, positive and NaN speeds all fail the comparison, so no impulse is applied to them.
    if (!(vn < 0.0f)) return false;
    float e = record.bodyA->GetRestitution() * record.bodyB->GetRestitution();
    // Raising e keeps the bounce at kMinBounceSpeed. With vn = -2 and restitutions 0.5 and 0.2, e
    // = 0.1 gives 0.2 < 0.4, so e becomes 0.4 / 2 = 0.2. Slow contacts get a large e: vn = -0.1
    // gives e = 4.
    if (e * -vn < kMinBounceSpeed) e = kMinBounceSpeed / -vn;
    ApplyCollisionImpulse(record, e);
    // impulseCount is 0 only before the record's first impulse, so each record calls the callback
    // once.
    if (contactCallback_ && record.impulseCount == 0) contactCallback_(record);
    ++record.impulseCount;
    return true;
}

bool CollisionWorld::ResolveContacts()
{
    bool settled = false;
    for (std::int32_t pass = 0; pass < kMaxResolvePasses && !settled; ++pass) {
        bool applied = false;
        VisitPairs([&](ContactPair& record) {
            // Records whose last test found nothing stay in the list but take no impulse.
            if (record.state == kContactNone) return;
            UpdatePairVelocity(record);
            if (ApplyPairImpulse(record)) applied = true;
        });
        // A pass that applies no impulse ends the loop. If the tenth pass still applied one,
        // settled stays false.
        settled = !applied;
    }
    // Runs whether or not the passes settled, so every island step starts with an empty pair list.
    ReleasePairs();
    return settled;
}

void CollisionWorld::ReleasePairs()
{
    while (!pairs_.IsEmpty()) {
        ListNode* n = pairs_.First();
        // The payload is freed before the node is removed, while n is still valid.
        pairRecords_.Free(n->payload);
        pairs_.Remove(nodes_, n);
    }
}

}  // namespace Physics
