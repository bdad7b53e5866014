// ViewCamera: the camera record that game cameras fill and render members
// show: a position, three angles, the projection values and a viewport, with
// a world and a view matrix rebuilt on demand.
#pragma once

#include "cmn/core/math/Matrix.h"
#include "cmn/core/math/Vector.h"

#include <cstdint>

class ViewCamera {
public:
                      ViewCamera() = default;
    virtual           ~ViewCamera() = default;

    // Moving or turning the camera marks both matrices for rebuilding.
    void              SetPosition(const ZK::Math::Vector3& position);
    void              SetPosition(float x, float y, float z);
    // Pitch about the first axis, yaw about the second, roll about the
    // third, in radians.
    void              SetAngles(const ZK::Math::Vector3& angles);
    void              SetAngles(float pitch, float yaw, float roll);
    void              SetPitch(float pitch);
    void              SetYaw(float yaw);
    void              SetRoll(float roll);
    void              SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
    void              SetAspect(float aspect) { aspect_ = aspect; }
    void              SetClipPlanes(float nearPlane, float farPlane);
    // The camera's own viewport, used from then on instead of the default one.
    void              SetViewport(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);

    ZK::Math::Vector3 GetPosition() const { return {x_, y_, z_}; }
    float             GetPitch() const { return pitch_; }
    float             GetYaw() const { return yaw_; }
    float             GetRoll() const { return roll_; }
    float             GetFieldOfView() const { return fieldOfView_; }
    float             GetAspect() const { return aspect_; }
    float             GetNearPlane() const { return near_; }
    float             GetFarPlane() const { return far_; }
    // Until SetViewport, the framework's default viewport applies.
    bool              UsesDefaultViewport() const { return viewportDefault_; }
    std::int32_t      GetViewportX() const { return viewportX_; }
    std::int32_t      GetViewportY() const { return viewportY_; }
    std::int32_t      GetViewportWidth() const { return viewportWidth_; }
    std::int32_t      GetViewportHeight() const { return viewportHeight_; }

    // Camera to world: Rz(roll) x Rx(pitch) x Ry(yaw + pi) x T(position).
    const ZK::Math::Matrix44& GetWorldMatrix();
    // World to camera, the inverse: T(-position) x Ry(-(yaw + pi)) x Rx(-pitch) x Rz(-roll).
    const ZK::Math::Matrix44& GetViewMatrix();

private:
    void              Moved() { worldDirty_ = viewDirty_ = true; }

    float             x_ = 0.0f;
    float             y_ = 0.0f;
    float             z_ = 0.0f;
    float             pitch_ = 0.0f;
    float             yaw_ = 0.0f;
    float             roll_ = 0.0f;
    float             fieldOfView_ = 60.0f;
    float             aspect_ = 1.3333334f;
    float             near_ = 10.0f;
    float             far_ = 5000.0f;
    std::int32_t      viewportX_ = 0;
    std::int32_t      viewportY_ = 0;
    std::int32_t      viewportWidth_ = 800;
    std::int32_t      viewportHeight_ = 600;
    bool              viewportDefault_ = true;
    bool              worldDirty_ = true;
    ZK::Math::Matrix44 world_ = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    bool              viewDirty_ = true;
    ZK::Math::Matrix44 view_ = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
};
