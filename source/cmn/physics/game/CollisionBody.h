// CollisionBody: the puck's collider against the players' detailed bodies,
// a sphere that sweeps from the puck's previous to its current position each
// time it is tested. The puck code sets its pose, lets it collide with the
// body lent for an actor and steps it: the earliest contact pushes the puck
// back to where it touched and bends its velocity by the two surface
// materials. The position and velocity (per AI step) are what the contacts
// read of their collider.
#pragma once

#include "cmn/physics/game/Contact.h"
#include "cmn/physics/game/SphereSweep.h"

class DetailedBody;

class CollisionBody : public ContactCollider {
public:
    // The puck's sphere: radius 10, of the material "Puck".
    CollisionBody();
    CollisionBody(const CollisionBody&) = delete;
    CollisionBody& operator=(const CollisionBody&) = delete;
    // Gives the contacts back to the pool.
    virtual ~CollisionBody();

    // Both positions, neither below the sphere's radius; the sweep between
    // them is prepared.
    void SetPose(const ZK::Math::Vector3& previous, const ZK::Math::Vector3& current);
    // The sweep against every instance of the body; true when the contacts
    // are not empty afterwards (false without a body).
    bool Collide(DetailedBody* body);
    // ResolveContacts, ApplyPush, then held on the ice: below 6 the puck
    // stops there (hitIce), and it never rises faster than 8 per step.
    void Step(bool* hitIce);
    // The earliest contact that faces the motion (if one remains) pushes the
    // puck back by the part of the motion after it and gives the velocity
    // of its response; the contacts go back to the pool.
    void ResolveContacts();
    // The push accumulated so far moves the position and is spent.
    void ApplyPush();
    // Once per pose: the sweep from the previous to the current position
    // (a puck that did not move sweeps the least length); the motion is the
    // velocity.
    void Prepare();

    const ZK::Math::Vector3& GetPreviousPosition() const { return previousPosition_; }
    const ZK::Math::Vector3& GetPush() const { return push_; }
    const SphereSweep& GetSweep() const { return sweep_; }
    ContactList& GetContacts() { return contacts_; }

private:
    ContactList contacts_;
    ZK::Math::Vector3 previousPosition_{};
    ZK::Math::Vector3 push_{};
    SphereSweep sweep_;
    bool prepared_ = false;
};

// The same as CollisionBody::Collide for any sphere moving from start to end
// (one that does not move sweeps the least length); false without a test
// when there is no body.
bool SweepSphereAgainstBody(DetailedBody* body, const ZK::Math::Vector3& start, const ZK::Math::Vector3& end,
                            float radius, ContactList& contacts, const ContactCollider* collider);
