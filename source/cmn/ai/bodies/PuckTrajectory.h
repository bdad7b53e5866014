// CPuckTrajectory: the puck's body, which owns the rigid body "puck" of the
// physics library with its cylinder. While the AI moves the puck (carried,
// passed along the ice) the trajectory pushes its state into the body; while
// the puck flies or slides freely the physics step moves the body and the
// trajectory reads it back. Positions convert from quarter-inches to metres,
// velocities from quarter-inches per AI step to metres per second. Without a
// running physics library the trajectory has no body and its body operations
// do nothing.
#pragma once

#include "cmn/ai/bodies/Trajectory.h"
#include "cmn/core/math/Matrix.h"
#include "cmn/core/math/Vector.h"

#include <cstdint>

class PuckRender;

namespace Physics {
class BodyHandle;
struct CylinderShape;
}  // namespace Physics

// The puck: mass 0.5 kg, radius 0.0762 m, 0.0508 m thick.
inline constexpr float kPuckMass = 0.5f;
inline constexpr float kPuckRadius = 0.0762f;
inline constexpr float kPuckThickness = 0.0508f;
inline constexpr std::int32_t kPuckBodyCategory = 3;
// Quarter-inches: up to this height (the radius, 12, and 4 more) the puck
// touches the ice.
inline constexpr float kPuckIceContactHeight = 16.0f;

class CPuckTrajectory : public CTrajectory {
public:
    // The body "puck" with its cylinder, the identity transform, then the
    // base reset.
    explicit CPuckTrajectory(std::int32_t index);
    // The body first, then its shape.
    ~CPuckTrajectory() override;

    // The body's slots for the orientation: the puck reads it from its
    // physics body and writes it there.
    void UpdateOrientation() override { ReadOrientation(); }
    void SetReferencePoint(const ZK::Math::Quaternion& q) override { WriteOrientation(q); }
    // The trajectory's orientation becomes the body's.
    void ReadOrientation();
    // Both the trajectory's and the body's orientation become q.
    void WriteOrientation(const ZK::Math::Quaternion& q);
    // The transform from the orientation and the position, for the render
    // object.
    void Update() override;

    // The body takes the position and velocity in SI units.
    void PushStateToBody();
    // The transform = the rotation of q with the translation position, handed
    // to the render object.
    void SetTransform(const ZK::Math::Vector3& position, const ZK::Math::Quaternion& q);
    // The puck lies flat again, face up while the body's up axis still points
    // up, else upside down, and stops spinning.
    void SettleFlat();
    // The body's angular velocity, radians per second.
    void SetSpin(const ZK::Math::Vector4& w);

    // Null when the physics library could not make it.
    Physics::BodyHandle* GetPhysicsBody() const { return body_; }
    const ZK::Math::Matrix44& GetTransform() const { return transform_; }
    void SetRenderObject(PuckRender* render) { render_ = render; }

private:
    ZK::Math::Matrix44 transform_{};
    Physics::BodyHandle* body_ = nullptr;
    Physics::CylinderShape* shape_ = nullptr;
    PuckRender* render_ = nullptr;
};

// The per-step friction of a puck sliding on the ice: 0.015 up to the
// puck's radius plus 4 (16 quarter-inches) above it, 0 higher up.
float GetIceFriction(float height);
