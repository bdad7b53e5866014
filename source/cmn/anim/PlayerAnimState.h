// PlayerAnimState: a player's head look. The head turns towards a look
// target within the reach of a neck (the yaw held to 40 degrees either side
// and let go beyond 120, the pitch narrowing as the yaw grows), or follows
// the animation's own head, by at most 0.2 radians an update. Also the form
// in which the replay stream keeps a player's head rotation and grip.
#pragma once

#include "cmn/core/math/Matrix.h"
#include "cmn/core/math/Quaternion.h"

#include <cstdint>

class PlayerAnimState {
public:
    enum Mode : std::int32_t { kModeOff = 0, kModeLookAt = 1, kModeFollowAnimation = 2 };
    // A look target is never lower than this.
    static constexpr float kLowestLookTarget = 192.0f;

    PlayerAnimState() { Reset(); }

    // Off, no rotation until initialised, no last update.
    void Reset();
    // The head and neck matrices of the pose it works on; the identity
    // rotation.
    void Bind(const ZK::Math::Matrix44* head, const ZK::Math::Matrix44* neck);
    void LookAt(const ZK::Math::Vector3& point);
    void FollowAnimation() { mode_ = kModeFollowAnimation; }
    const ZK::Math::Vector3& GetLookTarget() const { return target_; }

    // One update at the time: off (or not yet initialised) the rotation is
    // the head's own; looking, the angles to the target are taken and held
    // to the neck's reach; looking or following, the rotation steps towards
    // the wanted one. A time before the last update snaps.
    void Update(float time);

    // Relative to the neck.
    const ZK::Math::Quaternion& GetRotation() const { return rotation_; }
    float GetYaw() const { return yaw_; }
    float GetPitch() const { return pitch_; }
    Mode GetMode() const { return mode_; }
    // Marks the head look of a goalie.
    void SetSecondFlag(bool on) { secondFlag_ = on; }
    bool GetSecondFlag() const { return secondFlag_; }

private:
    ZK::Math::Quaternion Wanted() const;

    ZK::Math::Quaternion rotation_;
    ZK::Math::Vector3 target_ = {};
    const ZK::Math::Matrix44* head_ = nullptr;
    const ZK::Math::Matrix44* neck_ = nullptr;
    float yaw_ = 0.0f;
    float pitch_ = 0.0f;
    float step_ = 0.0f;
    float lastTime_ = -1.0f;
    Mode mode_ = kModeOff;
    bool snap_ = false;
    bool secondFlag_ = false;
    bool needsInitialising_ = true;
};

// The replay form of a head rotation and the grip: x, y and z as
// little-endian 16-bit (c + 1) / 2 x 65535, a 16-bit 0, then the grip
// byte. The rotation read back rebuilds w as sqrt(1 - x^2 - y^2 - z^2)
// (1 for no x, y, z, 0 for a length of 1 or more).
constexpr int kHeadReplayBytes = 9;
void PackHeadReplay(const ZK::Math::Quaternion& rotation, bool grip, std::uint8_t* out);
void UnpackHeadReplay(const std::uint8_t* bytes, ZK::Math::Quaternion* rotation, bool* grip);
