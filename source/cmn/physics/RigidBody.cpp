// Rigid-body integration, impulses and the sleep rule.
#include "cmn/physics/RigidBody.h"

#include "cmn/physics/Library.h"
#include "cmn/physics/Shape.h"

namespace Physics {

namespace {

// Below both of these a body counts as at rest for the sleep rule.
constexpr float kSleepSpeed = 0.42000002f;
constexpr float kSleepAngularSpeed = 5.05f;

// The derivative part of a state block, or a weighted sum of such parts.
struct StateSlope {
    Vector4 velocity, force, torque;
    Quaternion orientationRate;

    // Copies a block's derivative fields, the slope that the next trial state is advanced along.
    static StateSlope Of(const StateBlock& b) { return {b.velocity, b.force, b.torque, b.orientationRate}; }

    // Accumulates weight times a block's derivative, so the RK4 weighted sum is built stage by
    // stage.
    void Add(float weight, const StateBlock& b)
    {
        velocity = MulAdd4(velocity, weight, b.velocity);
        force = MulAdd4(force, weight, b.force);
        torque = MulAdd4(torque, weight, b.torque);
        orientationRate = MulAdd4(orientationRate, weight, b.orientationRate);
    }
};

// The state advanced by h along a slope: s(out) = s(base) + h slope.
void AdvanceState(StateBlock& out, const StateBlock& base, float h, const StateSlope& slope)
{
    // Velocity drives position, force drives momentum, torque drives angular momentum, and the
    // quaternion rate drives orientation; the derived fields are left to UpdateDerived.
    out.position = MulAdd4(base.position, h, slope.velocity);
    out.momentum = MulAdd4(base.momentum, h, slope.force);
    out.angularMomentum = MulAdd4(base.angularMomentum, h, slope.torque);
    out.orientation = MulAdd4(base.orientation, h, slope.orientationRate);
}

// Rest: zero momenta and velocities, which the sleep rule gives every block.
void StopMotion(StateBlock& b)
{
    b.momentum = {};
    b.angularMomentum = {};
    b.velocity = {};
    b.angularVelocity = {};
    b.speed = 0.0f;
}

// The quaternion rate of an angular velocity: (w / 2, 0) q.
Quaternion OrientationRate(const Vector4& w, const Quaternion& q)
{
    // Half the angular velocity as a pure quaternion (w = 0); multiplied on the left of q, it
    // gives the orientation's time derivative.
    const Quaternion half{0.5f * w.x, 0.5f * w.y, 0.5f * w.z, 0.0f};
    Quaternion rate;
    Quaternion::Multiply(&half, &q, &rate);
    return rate;
}

}  // namespace

// Each of the three blocks starts as a point at the origin (w = 1) with the identity orientation,
// and UpdateDerived makes its velocity, rotation and world inverse inertia consistent from the
// start.
RigidBody::RigidBody(std::int32_t category) : Body(category, false, kWakeTime)
{
    for (std::int32_t i = 0; i < 3; ++i) {
        StateBlock& b = blocks_[i];
        b = StateBlock{};
        b.position = {0.0f, 0.0f, 0.0f, 1.0f};
        b.orientation = {0.0f, 0.0f, 0.0f, 1.0f};
        UpdateDerived(i);
    }
}

void RigidBody::SetMass(float mass)
{
    mass_ = mass;
    // Every velocity derived later scales momentum by this inverse, so the mass and its inverse
    // change together.
    inverseMass_ = 1.0f / mass;
}

void RigidBody::SetInertia(const Matrix3& inertia)
{
    inertia_ = inertia;
    Inverse(inertia, &inverseInertia_);
}

void RigidBody::SetDiagonalInertia(float a, float b, float c)
{
    inertia_ = Matrix3::Diagonal(a, b, c);
    // The inverse of a diagonal tensor is the reciprocals of its diagonal, so no general inversion
    // is needed.
    inverseInertia_ = Matrix3::Diagonal(1.0f / a, 1.0f / b, 1.0f / c);
}

const Matrix3& RigidBody::GetInverseInertia(std::int32_t block) const { return blocks_[block].worldInverseInertia; }

void RigidBody::AddForce(const Vector4& force, std::int32_t block)
{
    blocks_[block].force = Add4(blocks_[block].force, force);
}

void RigidBody::AddTorque(const Vector4& torque, std::int32_t block)
{
    blocks_[block].torque = Add4(blocks_[block].torque, torque);
}

void RigidBody::UpdateDerived(std::int32_t block)
{
    StateBlock& b = blocks_[block];
    b.velocity = Scale4(b.momentum, inverseMass_);
    b.speed = Length3(b.velocity);
    // Renormalised on every update, because AdvanceState adds to the quaternion linearly and moves
    // it off unit length.
    Quaternion::Normalize(&b.orientation, &b.orientation);
    b.rotation = QuaternionToMatrix3(b.orientation);
    // The body-frame inverse inertia is carried into the world frame as R^T I^-1 R, with the
    // rotation's rows as the body axes.
    b.worldInverseInertia = Multiply(Transpose(b.rotation), Multiply(inverseInertia_, b.rotation));
    b.angularVelocity = Transform(b.angularMomentum, b.worldInverseInertia);
    b.angularVelocity.w = 0.0f;
}

void RigidBody::ComputeDerivative(std::int32_t block)
{
    StateBlock& b = blocks_[block];
    // Force and torque are rebuilt from scratch here, so anything added to them earlier in this
    // block does not survive the call. Linear damping opposes velocity, and gravity pulls against
    // the gravity direction, matching the potential term in GetEnergy.
    b.force = Scale4(b.velocity, -GetLinearDamping());
    b.force = MulAdd4(b.force, -mass_ * GetGravity(), GetGravityDirection());
    b.torque = Scale4(b.angularVelocity, -angularDamping_);
    Vector4 room;
    // A non-null result is added to the force; room is passed for the call to use.
    if (const Vector4* external = CallExternalForce(&room, block)) b.force = Add4(b.force, *external);
    b.orientationRate = OrientationRate(b.angularVelocity, b.orientation);
}

void RigidBody::StepRK4(float h)
{
    // The start block is only read during the step; the pending block is rewritten by each stage,
    // always advanced from start.
    const std::int32_t c = CurrentIndex(), p = PendingIndex();
    StateBlock& start = blocks_[c];
    StateBlock& trial = blocks_[p];
    // k = k1 / 2 + k2 + k3 + k4 / 2, so that s + (h / 3) k = s + (h / 6)(k1 + 2 k2 + 2 k3 + k4).
    StateSlope k{};
    // Stage 1: the derivative at the start state, counted with weight 1/2, then half a step along
    // it.
    ComputeDerivative(c);
    k.Add(0.5f, start);
    AdvanceState(trial, start, h / 2.0f, StateSlope::Of(start));
    UpdateDerived(p);
    ComputeDerivative(p);
    k.Add(1.0f, trial);
    // Stage 3 advances from start again, this time along the stage-2 slope by h / 2.
    AdvanceState(trial, start, h / 2.0f, StateSlope::Of(trial));
    UpdateDerived(p);
    ComputeDerivative(p);
    k.Add(1.0f, trial);
    // Stage 4 takes a full step along the stage-3 slope.
    AdvanceState(trial, start, h, StateSlope::Of(trial));
    UpdateDerived(p);
    ComputeDerivative(p);
    k.Add(0.5f, trial);
    // If all four slopes were equal to s, then k = 3 s and the step adds h s, just as a single
    // Euler step would.
    AdvanceState(trial, start, h / 3.0f, k);
    UpdateDerived(p);
}

void RigidBody::Integrate(float dt)
{
    // No time, no sub-step: the blocks and their roles stay as they are.
    if (!(dt > 0.0f)) return;
    // Each sub-step starts from the previous one's result; at the end the
    // current index names the unchanged start state again and the result is
    // the pending block.
    bool first = true;
    float remaining = dt;
    do {
        // Sub-steps of at most maxStep_: dt = 0.04 with 1/60 gives steps of about 0.0167, 0.0167
        // and 0.0067.
        const float h = remaining > maxStep_ ? maxStep_ : remaining;
        StepRK4(h);
        remaining -= h;
        if (first) {
            SwapCurrentAndSaved();
            first = false;
        }
        // The sub-step's result becomes the current block, so the next StepRK4 starts from it.
        SwapCurrentAndPending();
    } while (remaining > 0.0f);
    SwapCurrentAndPending();
    SwapCurrentAndSaved();
}

void RigidBody::ApplyImpulse(const Vector4& point, const Vector4& impulse, std::int32_t block)
{
    StateBlock& b = blocks_[block];
    b.momentum = Add4(b.momentum, impulse);
    // The angular impulse is r x J, with r running from the block's position to the point of
    // application.
    b.angularMomentum = Add4(b.angularMomentum, Cross(Sub4(point, b.position), impulse));
    UpdateDerived(block);
    // Only the linear speed is clamped: a body at twice the limit has its velocity and linear
    // momentum halved, while its angular momentum stays as it is.
    if (b.speed > kMaxBodySpeed) {
        const float s = kMaxBodySpeed / b.speed;
        b.velocity = {b.velocity.x * s, b.velocity.y * s, b.velocity.z * s, b.velocity.w};
        // Momentum is rebuilt from the clamped velocity, so a later UpdateDerived gives the same
        // speed; both w components are kept.
        b.momentum = {mass_ * b.velocity.x, mass_ * b.velocity.y, mass_ * b.velocity.z, b.momentum.w};
        b.speed = kMaxBodySpeed;
    }
}

void RigidBody::Translate(const Vector4& offset)
{
    // Both the start and the end position move, so the step's motion is shifted without changing
    // its velocity. Rotation, momenta and the third block are untouched, and the wake timer is
    // reset.
    Current().position = Add4(Current().position, offset);
    Pending().position = Add4(Pending().position, offset);
    SetWakeTimer(kWakeTime);
}

void RigidBody::PlaceShape(Shape& shape, std::int32_t part)
{
    const StateBlock& start = Current();
    const StateBlock& end = Pending();
    // The shape gets the current block's pose as the start of the step and the pending block's
    // pose as its end.
    shape.Place(start.rotation, end.rotation, start.position, end.position, part);
}

Vector4 RigidBody::GetPointVelocity(const Vector4& point) const
{
    const StateBlock& b = Pending();
    // v + w x r, taken from the end-of-step (pending) block.
    Vector4 v = Add4(b.velocity, Cross(b.angularVelocity, Sub4(point, b.position)));
    v.w = 0.0f;
    return v;
}

float RigidBody::GetEffectiveInverseMass(const Vector4& point, const Vector4& direction, std::int32_t block) const
{
    const StateBlock& b = blocks_[block];
    const Vector4 r = Sub4(point, b.position);
    const Vector4 turn = Transform(Cross(r, direction), b.worldInverseInertia);
    // 1/m + d . ((I^-1 (r x d)) x r) is the inverse mass an impulse along d meets at the point; at
    // the body's position (r = 0) it is just 1/m.
    return inverseMass_ + Dot3(direction, Cross(turn, r));
}

void RigidBody::UpdateSleep(float dt)
{
    const StateBlock& now = Current();
    // Any motion above either threshold restarts the full wake time, so the body must stay slow
    // for kWakeTime in a row before it sleeps.
    if (!(now.speed <= kSleepSpeed && Length3(now.angularVelocity) <= kSleepAngularSpeed)) {
        SetWakeTimer(kWakeTime);
        return;
    }
    // Already asleep: the timer is not run down again.
    if (IsAsleep()) return;
    SetWakeTimer(GetWakeTimer() - dt);
    if (GetWakeTimer() > 0.0f) return;
    // Asleep where it stands: every block holds the committed pose at rest,
    // so nothing moves until something wakes the body.
    SetWakeTimer(0.0f);
    const Vector4 position = now.position;
    const Quaternion orientation = now.orientation;
    // The current block keeps its own pose and only stops; the other blocks copy that pose and
    // recompute their derived fields.
    for (std::int32_t i = 0; i < 3; ++i) {
        StopMotion(blocks_[i]);
        if (i == CurrentIndex()) continue;
        blocks_[i].position = position;
        blocks_[i].orientation = orientation;
        UpdateDerived(i);
    }
}

float RigidBody::GetEnergy(std::int32_t block) const
{
    const StateBlock& b = blocks_[block];
    // Rotational energy uses the world-frame inertia R^T I R, the counterpart of
    // worldInverseInertia.
    const Matrix3 worldInertia = Multiply(Transpose(b.rotation), Multiply(inertia_, b.rotation));
    const Vector4& w = b.angularVelocity;
    return mass_ * GetGravity() * Dot3(GetGravityDirection(), b.position) + 0.5f * mass_ * Dot3(b.velocity, b.velocity) +
           0.5f * Dot3(w, Transform(w, worldInertia));
}

Vector4 CylinderInertia(float height, float radius)
{
    // Across the axis this is h^2/12 + r^2/4 per unit mass, and r^2/2 about it; height 2 and
    // radius 1 give across = 1/3 + 1/4, about 0.583.
    const float across = height * height * 0.083333336f + radius * radius / 4.0f;
    return {across, radius * radius / 2.0f, across, 0.0f};
}

Vector4 ShellInertia(float radius)
{
    // 2/3 r^2 per unit mass for a thin shell, against 2/5 r^2 for the solid sphere below.
    const float i = 0.6666667f * radius * radius;
    return {i, i, i, 0.0f};
}

Vector4 SphereInertia(float radius)
{
    const float i = 0.4f * radius * radius;
    return {i, i, i, 0.0f};
}

Vector4 BoxInertia(float x, float y, float z)
{
    // Per unit mass; a unit cube gives 1/6 on every axis.
    return {(y * y + z * z) / 12.0f, (x * x + z * z) / 12.0f, (x * x + y * y) / 12.0f, 0.0f};
}

}  // namespace Physics
