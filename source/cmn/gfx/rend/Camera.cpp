// Camera view, projection, viewport and clear requests.
#include "cmn/gfx/rend/Camera.h"

#include <cmath>

namespace ZkglRend {

namespace {

constexpr double kDegreesToRadians = 3.14159265358979323846 / 180.0;

} // namespace

void Camera::SetPerspective(float fieldOfView, float aspect, float nearPlane, float farPlane)
{
    perspective_ = true;
    fieldOfView_ = fieldOfView;
    aspect_ = aspect;
    nearPlane_ = nearPlane;
    farPlane_ = farPlane;
    UpdateProjection();
}

int Camera::SetViewMatrix(const ZK::Math::Matrix44& view)
{
    view_ = view;
    // A view matrix is rigid: its inverse's translation is where the camera is.
    ZK::Math::Matrix44 world;
    ZK::Math::Matrix44::InverseRigid(&view_, &world);
    position_ = ZK::Math::Matrix44::Translation(&world);
    ZK::Math::Matrix44::Mul(&view_, &projection_, &viewProjection_);
    return 1;
}

int Camera::SetViewport(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, float minDepth,
                        float maxDepth)
{
    viewport_ = {x, y, width, height, minDepth, maxDepth};
    UpdateProjection();
    return 1;
}

void Camera::Clear(std::uint32_t colour, std::uint32_t flags)
{
    clearRequested_ = true;
    clearColour_ = colour;
    clearFlags_ = flags;
}

// Until a projection is set the camera keeps the identity. A degenerate one
// (no field of view, aspect or depth range) keeps the projection it had.
void Camera::UpdateProjection()
{
    if (!perspective_) return;
    const double tangent = std::tan(fieldOfView_ * kDegreesToRadians / 2.0);
    const double depth = static_cast<double>(farPlane_) - nearPlane_;
    if (tangent <= 0.0 || aspect_ == 0.0f || depth == 0.0) return;
    const double yScale = 1.0 / tangent;
    const double zScale = farPlane_ / depth;
    ZK::Math::Matrix44::SetZero(&projection_);
    projection_.m[0][0] = static_cast<float>(yScale / aspect_);
    projection_.m[1][1] = static_cast<float>(yScale);
    projection_.m[2][2] = static_cast<float>(zScale);
    projection_.m[2][3] = 1.0f;
    projection_.m[3][2] = static_cast<float>(-zScale * nearPlane_);
    ZK::Math::Matrix44::Mul(&view_, &projection_, &viewProjection_);
}

} // namespace ZkglRend
