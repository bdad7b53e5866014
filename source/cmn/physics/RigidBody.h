// Physics::RigidBody: a free-flying rigid body integrated from momentum and
// angular momentum by fourth-order Runge-Kutta in sub-steps of at most 1/60 s,
// under gravity and damping, with the sleep rule that stops a slow body.
#pragma once

#include "cmn/physics/Body.h"

namespace Physics {

class RigidBody final : public Body {
public:
    explicit RigidBody(std::int32_t category);

    void Integrate(float dt) override;
    float GetInverseMass() const override { return inverseMass_; }
    const Matrix3& GetInverseInertia(std::int32_t block) const override;
    void ApplyImpulse(const Vector4& point, const Vector4& impulse, std::int32_t block) override;
    void Translate(const Vector4& offset) override;
    StateBlock& GetStateBlock(std::int32_t index) override { return blocks_[index]; }
    const StateBlock& GetStateBlock(std::int32_t index) const override { return blocks_[index]; }
    void PlaceShape(Shape& shape, std::int32_t part) override;
    Vector4 GetPointVelocity(const Vector4& point) const override;
    void UpdateSleep(float dt) override;
    float GetEffectiveInverseMass(const Vector4& point, const Vector4& direction,
                                  std::int32_t block) const override;
    void ComputeDerivative(std::int32_t block) override;
    void UpdateDerived(std::int32_t block) override;

    float GetMass() const { return mass_; }
    // Sets the mass and its inverse.
    void SetMass(float mass);
    float GetAngularDamping() const { return angularDamping_; }
    void SetAngularDamping(float damping) { angularDamping_ = damping; }
    const Matrix3& GetBodyInertia() const { return inertia_; }
    // The body-frame inertia tensor and its inverse (the identity for a
    // singular tensor).
    void SetInertia(const Matrix3& inertia);
    void SetDiagonalInertia(float a, float b, float c);

    void AddForce(const Vector4& force, std::int32_t block);
    void AddTorque(const Vector4& torque, std::int32_t block);

    // Potential energy against the gravity direction plus linear and
    // rotational kinetic energy, in the given block.
    float GetEnergy(std::int32_t block) const;

private:
    // One sub-step of h from the current block into the pending block.
    void StepRK4(float h);

    float maxStep_ = 1.0f / 60.0f;
    StateBlock blocks_[3];
    Matrix3 inertia_ = Matrix3::Identity();
    Matrix3 inverseInertia_ = Matrix3::Identity();
    float mass_ = 1.0f;
    float inverseMass_ = 1.0f;
    float angularDamping_ = 0.002f;
};

// Diagonals of inertia tensors per unit mass (multiply by the mass).
// Solid cylinder about its y axis.
Vector4 CylinderInertia(float height, float radius);
// Thin spherical shell.
Vector4 ShellInertia(float radius);
Vector4 SphereInertia(float radius);
// Solid box of the given full extents.
Vector4 BoxInertia(float x, float y, float z);

}  // namespace Physics
