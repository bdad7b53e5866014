// The puck's body and its physics body.
#include "cmn/ai/bodies/PuckTrajectory.h"

#include "cmn/ai/bodies/PuckRender.h"
#include "cmn/ai/rink/RinkGeometry.h"
#include "cmn/physics/BodyHandle.h"
#include "cmn/physics/RigidBody.h"
#include "cmn/physics/Shapes.h"

namespace {

constexpr float kPuckGravity = 9.8f;
constexpr float kPuckAngularDamping = 0.001f;
constexpr float kPuckRestitution = 0.35f;
constexpr ZK::Math::Quaternion kPuckFaceUp{0.0f, 0.0f, 0.0f, 1.0f};
constexpr ZK::Math::Quaternion kPuckUpsideDown{0.0f, 0.0f, 1.0f, 0.0f};
constexpr float kPuckIceFriction = 0.015f;

Physics::BodyHandle* CreatePuckBody()
{
    // The cylinder's inertia is scaled by the mass, and its three components go on the diagonal of
    // the 3 x 3 tensor below.
    const Physics::Vector4 inertia = Physics::Scale4(Physics::CylinderInertia(kPuckThickness, kPuckRadius), kPuckMass);
    const Physics::BodyDesc desc{kPuckMass,
                                 kPuckGravity,
                                 0.0f,
                                 kPuckAngularDamping,
                                 kPuckRestitution,
                                 {inertia.x, 0.0f, 0.0f, 0.0f, inertia.y, 0.0f, 0.0f, 0.0f, inertia.z},
                                 {0.0f, 0.0f, 0.0f, 1.0f},
                                 kPuckFaceUp};
    return Physics::CreateBodyHandle(desc, kPuckBodyCategory, "puck");
}

}  // namespace

CPuckTrajectory::CPuckTrajectory(std::int32_t index) : CTrajectory(index)
{
    ZK::Math::Matrix44::SetIdentity(&transform_);
    body_ = CreatePuckBody();
    // The shape takes half the thickness, 0.0254 m, beside the 0.0762 m radius.
    shape_ = new Physics::CylinderShape(kPuckRadius, kPuckThickness * 0.5f);
    // The shape is attached only when both exist; without a body the shape is still owned and
    // deleted here.
    if (body_ && shape_) body_->AddShape(shape_);
    // Called from this constructor's body, Reset's virtual UpdateOrientation and Update reach this
    // class's overrides. So the orientation is read from the new body and the transform is set.
    CTrajectory::Reset();
}

CPuckTrajectory::~CPuckTrajectory()
{
    // The body goes before the shape it was given.
    Physics::DestroyBodyHandle(body_);
    delete shape_;
}

void CPuckTrajectory::ReadOrientation()
{
    if (body_) body_->GetOrientation(&orientation_);
}

void CPuckTrajectory::WriteOrientation(const ZK::Math::Quaternion& q)
{
    orientation_ = q;
    if (body_) body_->SetOrientation(q);
}

// Only the transform is rebuilt, from whatever orientation was last read or written.
void CPuckTrajectory::Update() { SetTransform(position_, orientation_); }

void CPuckTrajectory::PushStateToBody()
{
    if (!body_) return;
    // Positions carry w = 1 and velocities w = 0, a point and a direction.
    body_->SetPosition({QuarterInchesToMetres(position_.x), QuarterInchesToMetres(position_.y),
                        QuarterInchesToMetres(position_.z), 1.0f});
    body_->SetVelocity({StepSpeedToMetresPerSecond(velocity_.x), StepSpeedToMetresPerSecond(velocity_.y),
                        StepSpeedToMetresPerSecond(velocity_.z), 0.0f});
}

void CPuckTrajectory::SetTransform(const ZK::Math::Vector3& position, const ZK::Math::Quaternion& q)
{
    ZK::Math::Matrix44::ComposeRotationTranslation(&q, &position, &transform_);
    if (render_) render_->SetWorldTransform(transform_);
}

void CPuckTrajectory::SettleFlat()
{
    ReadOrientation();
    ZK::Math::Vector3 up{};
    ZK::Math::Quaternion::GetYAxis(&orientation_, &up);
    // Only the up axis decides; an up.y of exactly 0 counts as upside down.
    WriteOrientation(up.y > 0.0f ? kPuckFaceUp : kPuckUpsideDown);
    SetSpin({0.0f, 0.0f, 0.0f, 0.0f});
}

void CPuckTrajectory::SetSpin(const ZK::Math::Vector4& w)
{
    if (body_) body_->SetAngularVelocity(w);
}

// E.g. height 16 gives 0.015 and height 16.5 gives 0.
float GetIceFriction(float height) { return height <= kPuckIceContactHeight ? kPuckIceFriction : 0.0f; }
