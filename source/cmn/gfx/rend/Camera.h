// ZkglRend::Camera: renders a viewport into a frame buffer. As yet it keeps
// its view, projection, viewport and clear request and draws nothing. Its
// projection matrix and its view x projection matrix, kept up to date by the
// view and projection setters, are what the render methods read.
#pragma once

#include "cmn/core/math/Matrix.h"
#include "cmn/core/math/Vector.h"

#include <cstdint>

namespace ZkglRend {

class FrameBuffer;

struct Viewport {
    std::int32_t      x = 0;
    std::int32_t      y = 0;
    std::int32_t      width = 0;
    std::int32_t      height = 0;
    float             minDepth = 0.0f;
    float             maxDepth = 1.0f;
};

class Camera {
public:
    // The frame buffer it renders into; none for a camera made apart from
    // the device.
    explicit          Camera(FrameBuffer* target = nullptr) : target_(target) {}

    // A left-handed perspective projection, the field of view in degrees
    // across the height.
    void              SetPerspective(float fieldOfView, float aspect, float nearPlane, float farPlane);
    // Stores the world-to-camera matrix, and the camera's position from it;
    // 1.
    int               SetViewMatrix(const ZK::Math::Matrix44& view);
    // Stores the viewport and recomputes the projection; 1.
    int               SetViewport(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                                  float minDepth, float maxDepth);
    // Requests a clear of the target; the flag bits select colour, depth and
    // stencil.
    void              Clear(std::uint32_t colour, std::uint32_t flags);

    FrameBuffer*      GetTarget() const { return target_; }
    float             GetFieldOfView() const { return fieldOfView_; }
    float             GetAspect() const { return aspect_; }
    float             GetNearPlane() const { return nearPlane_; }
    float             GetFarPlane() const { return farPlane_; }
    const Viewport&   GetViewport() const { return viewport_; }
    const ZK::Math::Vector3& GetPosition() const { return position_; }
    bool              IsClearRequested() const { return clearRequested_; }
    std::uint32_t     GetClearColour() const { return clearColour_; }
    std::uint32_t     GetClearFlags() const { return clearFlags_; }
    const ZK::Math::Matrix44* GetViewMatrix() const { return &view_; }
    const ZK::Math::Matrix44* GetViewProjectionMatrix() const { return &viewProjection_; }
    const ZK::Math::Matrix44* GetProjectionMatrix() const { return &projection_; }

private:
    void              UpdateProjection();

    FrameBuffer*      target_;
    bool              perspective_ = false;
    float             fieldOfView_ = 0.0f;
    float             aspect_ = 0.0f;
    float             nearPlane_ = 0.0f;
    float             farPlane_ = 0.0f;
    Viewport          viewport_;
    ZK::Math::Vector3 position_{0.0f, 0.0f, 0.0f};
    bool              clearRequested_ = false;
    std::uint32_t     clearColour_ = 0;
    std::uint32_t     clearFlags_ = 0;
    ZK::Math::Matrix44 view_ = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    ZK::Math::Matrix44 projection_ = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    ZK::Math::Matrix44 viewProjection_ = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
};

} // namespace ZkglRend
