// ZkglRend::Camera: renders a viewport into a frame buffer. As yet it keeps
// its projection and its clear request and draws nothing.
#pragma once

#include <cstdint>

namespace ZkglRend {

class Camera {
public:
    // Field of view in degrees.
    void              SetPerspective(float fieldOfView, float aspect, float nearPlane, float farPlane);
    // Requests a clear of the target; the flag bits select colour, depth and
    // stencil.
    void              Clear(std::uint32_t colour, std::uint32_t flags);

    float             GetFieldOfView() const { return fieldOfView_; }
    float             GetAspect() const { return aspect_; }
    float             GetNearPlane() const { return nearPlane_; }
    float             GetFarPlane() const { return farPlane_; }
    bool              IsClearRequested() const { return clearRequested_; }
    std::uint32_t     GetClearColour() const { return clearColour_; }
    std::uint32_t     GetClearFlags() const { return clearFlags_; }

private:
    float             fieldOfView_ = 0.0f;
    float             aspect_ = 0.0f;
    float             nearPlane_ = 0.0f;
    float             farPlane_ = 0.0f;
    bool              clearRequested_ = false;
    std::uint32_t     clearColour_ = 0;
    std::uint32_t     clearFlags_ = 0;
};

} // namespace ZkglRend
