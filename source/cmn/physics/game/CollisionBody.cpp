// The puck's collider and its response to a contact.
#include "cmn/physics/game/CollisionBody.h"

#include "cmn/physics/game/DetailedBody.h"
#include "cmn/physics/game/ShapeMath.h"
#include "cmn/physics/game/SurfaceMaterial.h"

#include <algorithm>

using ZK::Math::Matrix44;
using ZK::Math::Vector3;

namespace {

// The sweep sphere's radius. SetPose also uses it as the lowest height of both positions.
constexpr float kPuckRadius = 10.0f;
// The puck's centre rests this high on the ice.
constexpr float kPuckIceHeight = 6.0f;
// After a response, the velocity's y is cut to this.
constexpr float kMostRisePerStep = 8.0f;

// The sweep from start along the motion; a motion of 0 sweeps the least
// length with no direction.
void SetSweepAlong(SphereSweep& sweep, const Vector3& start, const Vector3& motion, float radius)
{
    const float length = motion.Length();
    const bool moved = length > 0.0f;
    // A zero motion gives a zero direction and kLeastSweepLength, so the sweep is still defined.
    // Otherwise the direction is the unit motion: a motion of (3,0,4) gives direction (0.6,0,0.8)
    // and length 5.
    sweep.Set(start, moved ? Scale3(motion, 1.0f / length) : Vector3{}, radius, moved ? length : kLeastSweepLength);
    const Matrix44 identity = IdentityMatrix44();
    // The sweep is set in world coordinates, so the identity update makes its world data the
    // values just set.
    sweep.Update(&identity, 1, true);
}

} // namespace

CollisionBody::CollisionBody()
{
    sweep_.SetIdentity("puck", kNoBodyPart, FindMaterial("Puck"));
    // Until SetPose, the sweep sits at the origin with no direction.
    sweep_.Set({}, {}, kPuckRadius, 1.0e7f);
}

CollisionBody::~CollisionBody()
{
    contacts_.Clear();
}

void CollisionBody::SetPose(const Vector3& previous, const Vector3& current)
{
    previousPosition_ = previous;
    position = current;
    // Both centres stay at least one radius high.
    previousPosition_.y = std::max(previousPosition_.y, sweep_.Radius());
    position.y = std::max(position.y, sweep_.Radius());
    // Clearing the flag makes Prepare rebuild the sweep for the new pose; otherwise it would
    // return early.
    prepared_ = false;
    Prepare();
}

void CollisionBody::Prepare()
{
    if (prepared_) return;
    // The whole motion of this pose: previous (0,10,0) and current (3,10,4) give (3,0,4).
    velocity = Sub3(position, previousPosition_);
    SetSweepAlong(sweep_, previousPosition_, velocity, sweep_.Radius());
    prepared_ = true;
}

bool CollisionBody::Collide(DetailedBody* body)
{
    Prepare();
    return body && body->TestShape(&sweep_, contacts_, this);
}

void CollisionBody::Step(bool* hitIce)
{
    *hitIce = false;
    // Rebuilt from the sweep. A puck that did not move has a zero direction, so its velocity is
    // zero whatever the least length is.
    velocity = Scale3(sweep_.Direction(), sweep_.Length());
    ResolveContacts();
    ApplyPush();
    // The ice check runs after the push, so a contact that pushes the puck down still leaves it at
    // 6, with its velocity zeroed.
    if (position.y < kPuckIceHeight) {
        position.y = kPuckIceHeight;
        velocity = {};
        *hitIce = true;
    }
    velocity.y = std::min(velocity.y, kMostRisePerStep);
}

void CollisionBody::ResolveContacts()
{
    if (contacts_.IsEmpty()) return;
    // The list is filtered against the velocity before the head is read.
    contacts_.RemoveFacing(velocity);
    if (Contact* first = contacts_.Head()) {
        // The push is the part of the motion after the contact: at time 0.25, a motion of (4,0,0)
        // pushes back by (-3,0,0).
        AccumulatePush(&push_, Sub3(position, previousPosition_), -(1.0f - first->time));
        first->SetRelativeVelocity(velocity, {});
        velocity = first->Respond();
    }
    // Every contact, used or not, goes back to the pool each step.
    contacts_.Clear();
}

void CollisionBody::ApplyPush()
{
    position = Add3(position, push_);
    // Spent, so the next step's push starts from zero.
    push_ = {};
}

bool SweepSphereAgainstBody(DetailedBody* body, const Vector3& start, const Vector3& end, float radius,
                            ContactList& contacts, const ContactCollider* collider)
{
    // Without a body, nothing is tested and the list is left as it was.
    if (!body) return false;
    SphereSweep sweep;
    // A blank material, not the puck's own.
    sweep.SetIdentity("sphere", kNoBodyPart, GetBlankMaterial(0));
    SetSweepAlong(sweep, start, Sub3(end, start), radius);
    return body->TestShape(&sweep, contacts, collider);
}
