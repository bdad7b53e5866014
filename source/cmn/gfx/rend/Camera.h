// ZkglRend::Camera: renders a viewport into a frame buffer. As yet it keeps
// its projection and its clear request and draws nothing. Its projection
// matrix and its view x projection matrix (identity until the view and
// projection setters keep them) are what the render methods read.
#pragma once

#include "cmn/core/math/Matrix.h"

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
    const ZK::Math::Matrix44* GetViewProjectionMatrix() const { return &viewProjection_; }
    const ZK::Math::Matrix44* GetProjectionMatrix() const { return &projection_; }

private:
    float             fieldOfView_ = 0.0f;
    float             aspect_ = 0.0f;
    float             nearPlane_ = 0.0f;
    float             farPlane_ = 0.0f;
    bool              clearRequested_ = false;
    std::uint32_t     clearColour_ = 0;
    std::uint32_t     clearFlags_ = 0;
    ZK::Math::Matrix44 projection_ = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    ZK::Math::Matrix44 viewProjection_ = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
};

} // namespace ZkglRend
