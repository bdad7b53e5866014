// CTrajectory: the body of every moving thing of a match that the AI reasons
// about (players, referee, nets, puck): where it is, how it moves, the
// direction it moves in (heading) and the one it looks towards (facing), in
// quarter-inches and AI steps. So far the state that the AI's queries read;
// the movement operations and the world-object table come with the actors
// that move.
#pragma once

#include "cmn/ai/math/Angle.h"
#include "cmn/core/math/Quaternion.h"
#include "cmn/core/math/Vector.h"

#include <cstdint>

class CTrajectory {
public:
    // index: the world-object index, the owner's actor slot.
    explicit CTrajectory(std::int32_t index) : index_(index) {}
    virtual ~CTrajectory() = default;
    CTrajectory(const CTrajectory&) = delete;
    CTrajectory& operator=(const CTrajectory&) = delete;

    const ZK::Math::Vector3& GetPosition() const { return position_; }
    const ZK::Math::Vector3& GetVelocity() const { return velocity_; }
    CAngle GetFacing() const { return facing_; }
    CAngle GetHeading() const { return heading_; }
    float GetSpeed() const { return speed_; }
    std::int32_t GetIndex() const { return index_; }

    // No clamp: a negative height stays.
    void SetPosition(const ZK::Math::Vector3& position) { position_ = position; }

protected:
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
