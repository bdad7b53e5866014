// Camera projection and clear requests.
#include "cmn/gfx/rend/Camera.h"

namespace ZkglRend {

void Camera::SetPerspective(float fieldOfView, float aspect, float nearPlane, float farPlane)
{
    fieldOfView_ = fieldOfView;
    aspect_ = aspect;
    nearPlane_ = nearPlane;
    farPlane_ = farPlane;
}

void Camera::Clear(std::uint32_t colour, std::uint32_t flags)
{
    clearRequested_ = true;
    clearColour_ = colour;
    clearFlags_ = flags;
}

} // namespace ZkglRend
