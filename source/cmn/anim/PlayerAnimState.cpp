// The head look: angles to the target within the neck's reach, the step
// towards the wanted rotation, and the replay form of the head rotation.
#include "cmn/anim/PlayerAnimState.h"

#include "cmn/core/math/Angle.h"

#include <algorithm>
#include <cmath>

namespace {

using ZK::Math::kDegreesToRadians;
using ZK::Math::kPi;
using ZK::Math::kTwoPi;
using ZK::Math::Quaternion;

// A last time of -1 means no update has run yet, so the first step is 0 and the head takes its
// wanted rotation outright.
constexpr float kNoLastTime = -1.0f;
// The neck's reach: the yaw held to 40 degrees from 40 to 120, then let go
// back to 0 at 180; the pitch from 50 down to 30 up, less as the yaw grows.
constexpr float kYawHeld = 40.0f * kDegreesToRadians;
constexpr float kYawLetGo = 120.0f * kDegreesToRadians;
constexpr float kYawFade = 60.0f * kDegreesToRadians;
constexpr float kPitchDown = -50.0f * kDegreesToRadians;
constexpr float kPitchUp = 30.0f * kDegreesToRadians;
// The most the head turns in one update.
constexpr float kHeadTurnStep = 0.2f;

// Into (-pi, pi].
float WrapHalfTurn(float a)
{
    // One add or subtract of 2 pi is enough for angles within a turn of the range; 4 rad becomes
    // about -2.28.
    if (a > kPi) return a - kTwoPi;
    if (a <= -kPi) return a + kTwoPi;
    return a;
}

float ClampYaw(float yaw)
{
    if (yaw < -kPi) yaw += kTwoPi;
    // Beyond the hold the sign is kept and the size fades: -150 degrees gives ((-150 + 120) / 60 +
    // 1) x -40 = -20 degrees, and -180 gives 0.
    if (yaw < -kYawHeld) return yaw >= -kYawLetGo ? -kYawHeld : ((yaw + kYawLetGo) / kYawFade + 1.0f) * -kYawHeld;
    if (yaw > kYawHeld) return yaw <= kYawLetGo ? kYawHeld : ((kYawLetGo - yaw) / kYawFade + 1.0f) * kYawHeld;
    return yaw;
}

Quaternion AboutAxis(float x, float y, float z, float angle)
{
    const ZK::Math::Vector3 axis{x, y, z};
    Quaternion q;
    Quaternion::FromAxisAngle(&axis, angle, &q);
    return q;
}

void NormaliseUnlessZero(Quaternion& q)
{
    // A zero quaternion, as Reset leaves it, is kept as it is rather than normalised.
    if (q.x != 0.0f || q.y != 0.0f || q.z != 0.0f || q.w != 0.0f) Quaternion::Normalize(&q, &q);
}

// Held to [-1, 1] first, so that a component drifted past it still fits.
std::uint16_t PackUnit(float c) { return static_cast<std::uint16_t>((std::clamp(c, -1.0f, 1.0f) + 1.0f) * 0.5f * 65535.0f); }
// The inverse of PackUnit up to truncation: 0 packs to 32767, which reads back as about -0.000015.
float UnpackUnit(std::uint16_t u) { return static_cast<float>(u) / 65535.0f * 2.0f - 1.0f; }

} // namespace

void PlayerAnimState::Reset()
{
    // All zeros rather than identity; the next update with a head and neck bound replaces it with
    // the head's own rotation.
    rotation_ = Quaternion{0.0f, 0.0f, 0.0f, 0.0f};
    lastTime_ = kNoLastTime;
    mode_ = kModeOff;
    needsInitialising_ = true;
}

void PlayerAnimState::Bind(const ZK::Math::Matrix44* head, const ZK::Math::Matrix44* neck)
{
    head_ = head;
    neck_ = neck;
    rotation_ = Quaternion{0.0f, 0.0f, 0.0f, 1.0f};
}

void PlayerAnimState::LookAt(const ZK::Math::Vector3& point)
{
    mode_ = kModeLookAt;
    target_ = point;
    target_.y = std::max(target_.y, kLowestLookTarget);
}

Quaternion PlayerAnimState::Wanted() const
{
    if (mode_ == kModeLookAt) {
        Quaternion q;
        const Quaternion pitch = AboutAxis(0.0f, 0.0f, 1.0f, pitch_);
        const Quaternion yaw = AboutAxis(1.0f, 0.0f, 0.0f, yaw_);
        Quaternion::Multiply(&pitch, &yaw, &q);
        return q;
    }
    ZK::Math::Matrix44 inverseNeck, relative;
    // When Inverse answers 0 the neck is treated as the identity, so the head's own rotation is
    // what is wanted.
    if (ZK::Math::Matrix44::Inverse(neck_, &inverseNeck) == 0.0f) ZK::Math::Matrix44::SetIdentity(&inverseNeck);
    ZK::Math::Matrix44::Mul(head_, &inverseNeck, &relative);
    Quaternion q;
    ZK::Math::Matrix44::ToQuaternion(&relative, &q);
    return q;
}

void PlayerAnimState::Update(float time)
{
    const bool hadLastTime = lastTime_ != kNoLastTime;
    step_ = hadLastTime ? time - lastTime_ : 0.0f;
    if (step_ < 0.0f) {
        step_ = 1.0f;
        snap_ = true;
    }
    if (head_ && neck_) {
        // While off, the rotation is taken from the head on every update; otherwise it is taken
        // only on the first update after Reset, and later updates step from there.
        if (mode_ == kModeOff || needsInitialising_) {
            ZK::Math::Matrix44::ToQuaternion(head_, &rotation_);
            needsInitialising_ = false;
        }
        if (mode_ == kModeLookAt) {
            const float n4 = neck_->m[1][0], n5 = neck_->m[1][1], n6 = neck_->m[1][2];
            const float dx = target_.x - head_->m[3][0];
            const float dy = target_.y - head_->m[3][1];
            const float dz = target_.z - head_->m[3][2];
            // The target's heading from the head, atan2(dx, dz), less the heading of the neck's
            // m[1] row, is wrapped and then held to the neck's reach.
            yaw_ = ClampYaw(WrapHalfTurn(std::atan2(dx, dz) - std::atan2(n4, n6)));
            pitch_ = WrapHalfTurn(std::atan2(n5, std::sqrt(n4 * n4 + n6 * n6)) - std::atan2(dy, std::sqrt(dx * dx + dz * dz)));
            // g is 0 straight ahead and 1 at the yaw hold, so at 20 degrees of yaw the pitch may
            // rise at most 15 degrees, and at 40 not at all.
            const float g = std::fabs(yaw_) / kYawHeld;
            pitch_ = std::clamp(pitch_, kPitchDown, kPitchUp * (1.0f - g));
        }
        if (mode_ == kModeLookAt || mode_ == kModeFollowAnimation) {
            const Quaternion wanted = Wanted();
            const Quaternion inverse{-rotation_.x, -rotation_.y, -rotation_.z, rotation_.w};
            Quaternion between;
            Quaternion::Multiply(&wanted, &inverse, &between);
            // The turn left to make is read from the w of wanted times rotation_'s inverse; a w
            // outside (0, 1) counts as no turn.
            const float angle = between.w > 0.0f && between.w < 1.0f ? 2.0f * std::acos(between.w) : 0.0f;
            // Turns of 0.2 rad or more are slerped by the fraction 0.2 / angle, so a 0.8 rad turn
            // moves a quarter of the way; smaller turns, snaps and first updates jump straight to
            // the wanted rotation.
            if (!snap_ && angle >= kHeadTurnStep && hadLastTime)
                Quaternion::Slerp(&rotation_, &wanted, kHeadTurnStep / angle, &rotation_);
            else
                rotation_ = wanted;
        }
    }
    lastTime_ = time;
    snap_ = false;
    NormaliseUnlessZero(rotation_);
}

void PackHeadReplay(const ZK::Math::Quaternion& rotation, bool grip, std::uint8_t* out)
{
    const std::uint16_t words[4] = {PackUnit(rotation.x), PackUnit(rotation.y), PackUnit(rotation.z), 0};
    for (int i = 0; i < 4; ++i) {
        out[2 * i] = static_cast<std::uint8_t>(words[i] & 0xFF);
        out[2 * i + 1] = static_cast<std::uint8_t>(words[i] >> 8);
    }
    out[8] = grip ? 1 : 0;
}

void UnpackHeadReplay(const std::uint8_t* bytes, ZK::Math::Quaternion* rotation, bool* grip)
{
    float c[3];
    for (int i = 0; i < 3; ++i) c[i] = UnpackUnit(static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
    const float sum = c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
    // Rounding can push the sum to 1 or past it, which gives a w of 0 rather than the root of a
    // negative number.
    const float w = sum == 0.0f ? 1.0f : sum >= 1.0f ? 0.0f : std::sqrt(1.0f - sum);
    *rotation = ZK::Math::Quaternion{c[0], c[1], c[2], w};
    *grip = bytes[8] != 0;
}
