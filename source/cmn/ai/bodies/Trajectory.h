// CTrajectory: the body of every moving thing of a match that the AI reasons
// about (players, referee, nets, puck): where it is, how it moves, the
// direction it moves in (heading) and the one it looks towards (facing), in
// quarter-inches and AI steps. Every setter of speed or heading keeps the
// velocity rule: with a speed the ice-plane velocity is (speed sin heading,
// speed cos heading), without one it is 0; the vertical velocity is never
// touched by it. So far the state the AI reads and the setters the actors
// use; the world-object table comes with the actors that move.
#pragma once

#include "cmn/ai/math/Angle.h"
#include "cmn/core/math/Quaternion.h"
#include "cmn/core/math/Vector.h"

#include <cstdint>

class DebugArchive;
struct ArchiveFieldTable;

class CTrajectory {
public:
    // index: the world-object index, the owner's actor slot.
    explicit CTrajectory(std::int32_t index) : index_(index) {}
    virtual ~CTrajectory() = default;
    CTrajectory(const CTrajectory&) = delete;
    CTrajectory& operator=(const CTrajectory&) = delete;

    // Position, saved position, both velocities, angles and speed 0; then
    // UpdateOrientation and the derived class's update.
    virtual void Reset();
    // With an archive entry: the body's fields under the tag "CTrajectory";
    // answers the entry, null (writing nothing) without one.
    virtual ArchiveFieldTable* Archive(DebugArchive* archive);
    // The orientation follows the facing: a turn about the vertical axis.
    virtual void UpdateOrientation();
    // The reference-point block, the four floats before the position (a
    // body's orientation).
    virtual void SetReferencePoint(const ZK::Math::Quaternion& point) { orientation_ = point; }
    // The derived class's own update; every body has one.
    virtual void Update() = 0;
    // Forgets the archive entry without closing it.
    virtual void ClearArchiveHandle() { archiveEntry_ = nullptr; }

    const ZK::Math::Quaternion& GetOrientation() const { return orientation_; }
    const ZK::Math::Vector3& GetPosition() const { return position_; }
    const ZK::Math::Vector3& GetSavedPosition() const { return savedPosition_; }
    const ZK::Math::Vector3& GetVelocity() const { return velocity_; }
    CAngle GetFacing() const { return facing_; }
    CAngle GetHeading() const { return heading_; }
    // The turn rate that turns a knocked object round.
    CAngle GetSpin() const { return turnRate_; }
    float GetSpeed() const { return speed_; }
    std::int32_t GetIndex() const { return index_; }

    // No clamp: a negative height stays.
    void SetPosition(const ZK::Math::Vector3& position) { position_ = position; }
    // The position and its saved copy; both velocities 0, speed and angles
    // kept.
    void SetFrom(const ZK::Math::Vector3& position);
    void SetSpeed(float speed);
    // Below 0 the speed is 0.
    void AddSpeed(float change);
    // Stored unwrapped.
    void SetHeading(CAngle heading);
    // All three components; the heading and the speed follow the ice-plane
    // part (heading 0 for a vertical or zero velocity).
    void SetVelocity(const ZK::Math::Vector3& velocity);
    // The heading turned by the angle, wrapped; the velocity is left as it is.
    void AddToHeading(CAngle angle);
    void SetFacing(CAngle facing) { facing_ = facing; }
    void SetSpin(CAngle spin) { turnRate_ = spin; }

protected:
    void ApplyVelocityRule();

    ArchiveFieldTable* archiveEntry_ = nullptr;
    ZK::Math::Quaternion orientation_{0.0f, 0.0f, 0.0f, 1.0f};
    ZK::Math::Vector3 position_{};
    ZK::Math::Vector3 savedPosition_{};
    ZK::Math::Vector3 velocity_{};   // quarter-inches per AI step
    ZK::Math::Vector3 savedVelocity_{};
    CAngle facing_;
    CAngle heading_;
    CAngle turnRate_;
    float speed_ = 0.0f;             // quarter-inches per AI step
    std::int32_t index_;
};
