// Contacts of the game collision layer: where two shapes touch, when during
// the first shape's sweep, along which plane and how deep, with the two
// surface materials and the game objects (colliders) that own the shapes;
// and the contact list, kept sorted by time. Contacts come from the
// collision manager's fixed pool; lists borrow them and give them back.
#pragma once

#include "cmn/core/math/Plane.h"

#include <cstdint>

class CollisionShape;
struct SurfaceMaterial;

// What a contact reads of the game object that owns a shape: where it is and
// how it moves (quarter-inches, per AI step).
struct ContactCollider {
    ZK::Math::Vector3 position{};
    ZK::Math::Vector3 velocity{};
};

// The depth of a contact whose test computed none.
inline constexpr float kNoContactDepth = -123456792.0f;

struct Contact {
    // relative velocity := v1 - v2; normal speed := its dot with the normal.
    void SetRelativeVelocity(const ZK::Math::Vector3& v1, const ZK::Math::Vector3& v2);
    // The relative velocity after the bounce: its normal part reflected and
    // scaled by the product of the materials' restitutions; a sliding part
    // faster than 8 also loses the product of their frictions. A missing
    // material counts as the blank one.
    ZK::Math::Vector3 Respond() const;

    ZK::Math::Vector3 contactPoint{};    // on the second shape
    ZK::Math::Vector3 firstPoint{};      // on the first shape; from the first collider after FinalizeContacts
    ZK::Math::Vector3 secondPoint{};     // from the second collider after FinalizeContacts
    ZK::Math::Vector3 relativeVelocity{};
    // The fraction (0 to 1) of the first shape's sweep at which contact
    // begins: the sort key of lists.
    float time = 0.0f;
    Contact* next = nullptr;
    Contact* previous = nullptr;
    const CollisionShape* first = nullptr;
    const CollisionShape* second = nullptr;
    const ContactCollider* firstCollider = nullptr;
    const ContactCollider* secondCollider = nullptr;
    const SurfaceMaterial* firstMaterial = nullptr;
    const SurfaceMaterial* secondMaterial = nullptr;
    // Unit normal from the second shape towards the first; n . p + d is the
    // signed distance of p.
    Plane plane{};
    // Penetration along the normal.
    float depth = kNoContactDepth;
    float normalSpeed = 0.0f;
};

class ContactList {
public:
    ContactList() = default;
    ContactList(const ContactList&) = delete;
    ContactList& operator=(const ContactList&) = delete;

    // Before the first contact of a later time, so equal times keep the
    // order they came in.
    void Insert(Contact* contact);
    // Every contact of the other list in its order; the other becomes empty.
    void MoveAllFrom(ContactList& other);
    // Unlinks the contact and gives it back to the pool.
    void Remove(Contact* contact);
    // Gives every contact back to the pool.
    void Clear();
    // Removes the contacts whose normal does not face against the motion v
    // (normal . v of 0 or more).
    void RemoveFacing(const ZK::Math::Vector3& v);
    // depth x normal of every contact, combined axis by axis as pushes are
    // (AccumulatePush).
    ZK::Math::Vector3 CombinedPush() const;

    Contact* Head() const { return head_; }
    Contact* Tail() const { return tail_; }
    std::int32_t Count() const { return count_; }
    bool IsEmpty() const { return count_ == 0; }

private:
    void Unlink(Contact* contact);
    // True (and the list emptied) when its contacts are of an earlier reset.
    bool ForgetIfStale();

    Contact* head_ = nullptr;
    Contact* tail_ = nullptr;
    std::int32_t count_ = 0;
    std::uint32_t generation_ = 0;
};

// Adds factor x v to the push per axis: along an axis where the push and the
// new part point the same way the larger magnitude is kept (pushes do not
// add up); opposite ones are added (they cancel).
void AccumulatePush(ZK::Math::Vector3* push, const ZK::Math::Vector3& v, float factor);

// Stamps every contact of the list with the two colliders: the depth from
// the first point, the points relative to their colliders' positions, the
// relative velocity of the colliders (the one present when the other is
// missing) and its normal speed.
void FinalizeContacts(ContactList& list, const ContactCollider* firstCollider, const ContactCollider* secondCollider);
