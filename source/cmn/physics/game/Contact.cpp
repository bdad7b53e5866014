// Contacts and contact lists.
#include "cmn/physics/game/Contact.h"

#include "cmn/physics/game/CollisionManager.h"
#include "cmn/physics/game/ShapeMath.h"
#include "cmn/physics/game/SurfaceMaterial.h"

#include <cmath>

using ZK::Math::Vector3;

namespace {

// Slower sliding keeps its speed.
constexpr float kFrictionlessSlide = 8.0f;

// Zero counts with the non-positive side. Example: push 3 and x 5 gives 5; push 3 and x -2 gives
// 1; push 3 and x 0 gives 3; push 0 and x -4 gives -4.
float AccumulatedAxis(float push, float x)
{
    const bool sameWay = (x > 0.0f && push >= 0.0f) || (x <= 0.0f && push <= 0.0f);
    if (!sameWay) return push + x;
    return std::fabs(x) > std::fabs(push) ? x : push;
}

} // namespace

void Contact::SetRelativeVelocity(const Vector3& v1, const Vector3& v2)
{
    relativeVelocity = Sub3(v1, v2);
    normalSpeed = relativeVelocity.Dot(plane.n);
}

bool ContactList::ForgetIfStale()
{
    // When the collision manager's generation has changed, the contacts here belong to an earlier
    // reset. They are dropped without being given back to the pool.
    const std::uint32_t generation = GetContactGeneration();
    if (generation_ == generation) return false;
    generation_ = generation;
    // Reports whether something was dropped, so that Remove and Clear skip freeing contacts that
    // are no longer linked here.
    const bool held = count_ != 0;
    head_ = tail_ = nullptr;
    count_ = 0;
    return held;
}

Vector3 Contact::Respond() const
{
    // A missing material is replaced by the blank material 0.
    const SurfaceMaterial* a = firstMaterial ? firstMaterial : GetBlankMaterial(0);
    const SurfaceMaterial* b = secondMaterial ? secondMaterial : GetBlankMaterial(0);
    const Vector3& n = plane.n;
    const float s = relativeVelocity.Dot(n);
    const Vector3 slide = AddScaled3(relativeVelocity, n, -s);
    // Example: v = (0,-10,0), n = (0,1,0) and restitutions 0.5 and 1 give s = -10 and a response
    // of (0, -10+10*1.5, 0) = (0,5,0), with no sliding part.
    Vector3 response = AddScaled3(relativeVelocity, n, -s * (1.0f + a->restitution * b->restitution));
    // Below a slide speed of 8 the sliding part is left untouched. Above it, the product of the
    // frictions, as a fraction of the slide, is taken off.
    if (slide.Length() > kFrictionlessSlide) response = AddScaled3(response, slide, -(a->friction * b->friction));
    return response;
}

void ContactList::Insert(Contact* contact)
{
    ForgetIfStale();
    Contact* after = head_;
    while (after && after->time <= contact->time) after = after->next;
    contact->next = after;
    // When no later contact exists, the new contact follows the old tail.
    contact->previous = after ? after->previous : tail_;
    if (contact->previous) contact->previous->next = contact;
    else head_ = contact;
    if (after) after->previous = contact;
    else tail_ = contact;
    ++count_;
}

void ContactList::MoveAllFrom(ContactList& other)
{
    // The other list is checked for staleness and detached first, and then each contact is
    // inserted here by time, one at a time.
    other.ForgetIfStale();
    Contact* contact = other.head_;
    other.head_ = other.tail_ = nullptr;
    other.count_ = 0;
    while (contact) {
        Contact* next = contact->next;
        Insert(contact);
        contact = next;
    }
}

void ContactList::Unlink(Contact* contact)
{
    if (contact->previous) contact->previous->next = contact->next;
    else head_ = contact->next;
    if (contact->next) contact->next->previous = contact->previous;
    else tail_ = contact->previous;
    contact->next = contact->previous = nullptr;
    --count_;
}

void ContactList::Remove(Contact* contact)
{
    // A stale list no longer links the contact, so there is nothing to unlink or free.
    if (ForgetIfStale()) return;
    Unlink(contact);
    GetCollisionManager()->FreeContact(contact);
}

void ContactList::Clear()
{
    // The whole chain, from head to tail with its count, goes back to the pool in one call.
    if (!ForgetIfStale() && head_) GetCollisionManager()->FreeContacts(head_, tail_, count_);
    head_ = tail_ = nullptr;
    count_ = 0;
}

void ContactList::RemoveFacing(const Vector3& v)
{
    ForgetIfStale();
    for (Contact* contact = head_; contact;) {
        // The next contact is read before Remove clears the links.
        Contact* next = contact->next;
        if (contact->plane.n.Dot(v) >= 0.0f) Remove(contact);
        contact = next;
    }
}

Vector3 ContactList::CombinedPush() const
{
    Vector3 push{};
    for (const Contact* contact = head_; contact; contact = contact->next)
        AccumulatePush(&push, contact->plane.n, contact->depth);
    return push;
}

void AccumulatePush(Vector3* push, const Vector3& v, float factor)
{
    push->x = AccumulatedAxis(push->x, factor * v.x);
    push->y = AccumulatedAxis(push->y, factor * v.y);
    push->z = AccumulatedAxis(push->z, factor * v.z);
}

void FinalizeContacts(ContactList& list, const ContactCollider* firstCollider, const ContactCollider* secondCollider)
{
    for (Contact* contact = list.Head(); contact; contact = contact->next) {
        contact->firstCollider = firstCollider;
        contact->secondCollider = secondCollider;
        // The depth is the negated signed distance of the first point, so a point 2 behind the
        // plane gives a depth of 2. It is computed before that point is made relative to its
        // collider.
        contact->depth = -(contact->plane.n.Dot(contact->firstPoint) + contact->plane.d);
        if (firstCollider) contact->firstPoint = Sub3(contact->firstPoint, firstCollider->position);
        if (secondCollider) contact->secondPoint = Sub3(contact->secondPoint, secondCollider->position);
        // With neither collider, the relative velocity keeps the value the test gave it.
        if (firstCollider && secondCollider)
            contact->relativeVelocity = Sub3(firstCollider->velocity, secondCollider->velocity);
        else if (firstCollider)
            contact->relativeVelocity = firstCollider->velocity;
        else if (secondCollider)
            contact->relativeVelocity = secondCollider->velocity;
        contact->normalSpeed = contact->relativeVelocity.Dot(contact->plane.n);
    }
}
