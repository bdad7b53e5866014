// Physics::BodyHandle and Physics::StaticBodyHandle: the game's handles on
// one body of the simulation, which own it. Game code creates a body from a
// description, reads its committed state and pushes it around through them.
#pragma once

#include "cmn/physics/Allocator.h"
#include "cmn/physics/Body.h"

#include <cstdint>

namespace Physics {

class RigidBody;
class StaticBody;

struct BodyDesc {
    float mass;            // kilograms
    float gravity;         // m/s^2
    float linearDamping;   // force -c v
    float angularDamping;  // torque -c w
    float restitution;     // a contact's bounce is the product of both bodies'
    float inertia[9];      // the body-frame tensor, row by row
    Vector4 position;      // (x, y, z, 1)
    Quaternion orientation;
};

class BodyHandle : public AllocatedObject {
public:
    explicit BodyHandle(RigidBody* body) : body_(body) {}
    BodyHandle(const BodyHandle&) = delete;
    BodyHandle& operator=(const BodyHandle&) = delete;

    // The committed state; its first four floats are the position.
    const StateBlock* GetState() const;
    void GetOrientation(Quaternion* out) const;
    const Vector4* GetVelocity() const;
    // Clamped to 67 m/s; wakes the body.
    void SetVelocity(const Vector4& velocity);
    // Rows 0 to 2 the rotation, row 3 the position.
    void GetTransform(Matrix44* out) const;
    // Into every state block, with the shapes to be placed anew; wakes the
    // body and leaves its momenta as they are.
    void SetPosition(const Vector4& position);
    void SetOrientation(const Quaternion& orientation);
    void SetAngularVelocity(const Vector4& angularVelocity);
    void ApplyImpulse(const Vector4& point, const Vector4& impulse);
    void SetShapeSelector(Body::ShapeSelector selector);
    // The caller owns the shape, which must outlive its place in the list;
    // false when the body holds its five shapes already.
    bool AddShape(Shape* shape);

    RigidBody& GetBody() const { return *body_; }

private:
    RigidBody* body_;
};

class StaticBodyHandle : public AllocatedObject {
public:
    explicit StaticBodyHandle(StaticBody* body) : body_(body) {}
    StaticBodyHandle(const StaticBodyHandle&) = delete;
    StaticBodyHandle& operator=(const StaticBodyHandle&) = delete;

    // Shapes whose owner fills them in world coordinates.
    bool AddShape(Shape* shape);

    StaticBody& GetBody() const { return *body_; }

private:
    StaticBody* body_;
};

// A rigid body built from the description and registered with the
// simulation; null when the library is not running, the allocator has no
// room or the simulation's lists are full. The category is what shape
// selectors and the contact callback see; the name is not kept.
BodyHandle* CreateBodyHandle(const BodyDesc& desc, std::int32_t category, const char* name);
// Unregisters and deletes the body, then the handle; null is ignored.
void DestroyBodyHandle(BodyHandle* handle);
// An immovable body with the restitution pointed to, in the fixed list.
StaticBodyHandle* CreateStaticBodyHandle(const float* restitution, std::int32_t category, const char* name);
void DestroyStaticBodyHandle(StaticBodyHandle* handle);

}  // namespace Physics
