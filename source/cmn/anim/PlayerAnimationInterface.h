// PlayerAnimationInterface: the small object through which the AI plays and
// reads an animated actor's animations, speaking in animation list numbers
// and frames. As yet only the operations the AI's bodies and two-player
// moves read: the current list number, the current frame and the root pose
// handed to the animation.
#pragma once

#include "cmn/core/math/Vector.h"

#include <cstdint>

class PlayerAnimationInterface {
public:
    virtual ~PlayerAnimationInterface() = default;

    // The list number playing now; -1 before the first play.
    virtual std::int32_t GetListNumber() const = 0;
    // The current frame of the playing animation, truncated.
    virtual std::int32_t GetCurrentFrameIndex() const = 0;
    // Where the character stands and the way it faces (radians).
    virtual void SetRootPose(const ZK::Math::Vector3& position, float heading) = 0;
};
