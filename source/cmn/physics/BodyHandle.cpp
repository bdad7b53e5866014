// Body handles: creation, destruction and the game's access to its bodies.
#include "cmn/physics/BodyHandle.h"

#include "cmn/core/math/Matrix.h"
#include "cmn/physics/Library.h"
#include "cmn/physics/RigidBody.h"
#include "cmn/physics/Shape.h"
#include "cmn/physics/Simulation.h"
#include "cmn/physics/StaticBody.h"

namespace Physics {

namespace {

// Registers a new body with its new handle; on any failure both are freed.
template <typename Handle, typename BodyType>
Handle* RegisterBody(Handle* handle, BodyType* body)
{
    // With no body there is no handle, so the check fails and deleting the nulls does nothing;
    // otherwise both are freed whenever AddBody fails, because the handle does not delete its body
    // itself.
    Simulation* simulation = GetSimulation();
    if (handle && body && simulation && simulation->AddBody(body)) return handle;
    delete body;
    delete handle;
    return nullptr;
}

template <typename Handle>
void UnregisterBody(Handle* handle)
{
    if (!handle) return;
    // The body leaves the simulation before it is deleted, so the simulation keeps no pointer to
    // freed memory; without a simulation it is only deleted.
    if (Simulation* simulation = GetSimulation()) simulation->RemoveBody(&handle->GetBody());
    delete &handle->GetBody();
    delete handle;
}

}  // namespace

const StateBlock* BodyHandle::GetState() const { return &body_->Current(); }

void BodyHandle::GetOrientation(Quaternion* out) const { *out = body_->Current().orientation; }

const Vector4* BodyHandle::GetVelocity() const { return &body_->Current().velocity; }

void BodyHandle::SetVelocity(const Vector4& velocity)
{
    StateBlock& b = body_->Current();
    // Speed is the length of the given vector, and an over-limit vector is scaled down keeping w:
    // (100, 0, 0) gives s = 0.67, velocity (67, 0, 0) and speed 67.
    b.speed = Length4(velocity);
    b.velocity = velocity;
    if (b.speed > kMaxBodySpeed) {
        const float s = kMaxBodySpeed / b.speed;
        b.velocity = {velocity.x * s, velocity.y * s, velocity.z * s, velocity.w};
        b.speed = kMaxBodySpeed;
    }
    // Momentum follows the clamped velocity; only the current block changes, while pending and
    // saved keep their values.
    b.momentum = Scale4(b.velocity, body_->GetMass());
    body_->SetWakeTimer(kWakeTime);
}

void BodyHandle::GetTransform(Matrix44* out) const
{
    const StateBlock& b = body_->Current();
    // Each rotation row is copied with a fourth column of 0, and row 3 holds the translation, so
    // points transform as row vectors.
    for (int i = 0; i < 3; ++i) {
        const Vector4& r = b.rotation.row[i];
        out->m[i][0] = r.x;
        out->m[i][1] = r.y;
        out->m[i][2] = r.z;
        out->m[i][3] = 0.0f;
    }
    out->m[3][0] = b.position.x;
    out->m[3][1] = b.position.y;
    out->m[3][2] = b.position.z;
    out->m[3][3] = 1.0f;
}

void BodyHandle::SetPosition(const Vector4& position)
{
    // Every block gets the position, so neither a commit nor a restart from the saved block brings
    // back the old one; the placements are cleared so the shapes are placed again from the new
    // pose.
    for (std::int32_t i = 0; i < 3; ++i) body_->GetStateBlock(i).position = position;
    body_->ClearAllPlacements();
    body_->SetWakeTimer(kWakeTime);
}

void BodyHandle::SetOrientation(const Quaternion& orientation)
{
    for (std::int32_t i = 0; i < 3; ++i) {
        body_->GetStateBlock(i).orientation = orientation;
        // UpdateDerived rebuilds each block's rotation and derived values from its new
        // orientation.
        body_->UpdateDerived(i);
    }
    body_->SetWakeTimer(kWakeTime);
}

void BodyHandle::SetAngularVelocity(const Vector4& angularVelocity)
{
    StateBlock& b = body_->Current();
    b.angularVelocity = angularVelocity;
    // The inverse of the body's own w = L x (R^T I^-1 R).
    const Matrix3 worldInertia = Multiply(Transpose(b.rotation), Multiply(body_->GetBodyInertia(), b.rotation));
    b.angularMomentum = Transform(angularVelocity, worldInertia);
    // The orientation rate is 0.5 (w, 0) q, the quaternion derivative for angular velocity w.
    const Quaternion half{0.5f * angularVelocity.x, 0.5f * angularVelocity.y, 0.5f * angularVelocity.z, 0.0f};
    Quaternion::Multiply(&half, &b.orientation, &b.orientationRate);
    body_->SetWakeTimer(kWakeTime);
}

void BodyHandle::ApplyImpulse(const Vector4& point, const Vector4& impulse)
{
    // The impulse acts on the committed state, not on the pending one.
    body_->ApplyImpulse(point, impulse, body_->CurrentIndex());
}

void BodyHandle::SetShapeSelector(Body::ShapeSelector selector) { body_->SetShapeSelector(selector); }

bool BodyHandle::AddShape(Shape* shape) { return body_->AddShape(shape); }

bool StaticBodyHandle::AddShape(Shape* shape) { return body_->AddShape(shape); }

BodyHandle* CreateBodyHandle(const BodyDesc& desc, std::int32_t category, const char*)
{
    // Allocation may yield null when the allocator has no room, which the checks below and
    // RegisterBody handle.
    RigidBody* body = new RigidBody(category);
    if (body) {
        body->SetMass(desc.mass);
        body->SetGravity(desc.gravity);
        body->SetLinearDamping(desc.linearDamping);
        body->SetAngularDamping(desc.angularDamping);
        body->SetRestitution(desc.restitution);
        const float* t = desc.inertia;
        // The nine floats go into the matrix row by row.
        body->SetInertia(Matrix3::FromNine(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8]));
        // At rest, in the described pose, in every block.
        for (std::int32_t i = 0; i < 3; ++i) {
            StateBlock& b = body->GetStateBlock(i);
            b.position = desc.position;
            b.orientation = desc.orientation;
            body->UpdateDerived(i);
        }
    }
    // A failed body allocation makes no handle, so RegisterBody returns null.
    return RegisterBody(body ? new BodyHandle(body) : nullptr, body);
}

void DestroyBodyHandle(BodyHandle* handle) { UnregisterBody(handle); }

StaticBodyHandle* CreateStaticBodyHandle(const float* restitution, std::int32_t category, const char*)
{
    StaticBody* body = new StaticBody(category);
    // The restitution pointer is read without a check, so it must point to a float.
    if (body) body->SetRestitution(*restitution);
    return RegisterBody(body ? new StaticBodyHandle(body) : nullptr, body);
}

void DestroyStaticBodyHandle(StaticBodyHandle* handle) { UnregisterBody(handle); }

}  // namespace Physics
