// ANIM::TrajectoryEvaluator: the base of the game's animation evaluators,
// holding the root position and heading they produce, and the 8-byte
// trajectory sample in which a character replay records them: X and Z in
// quarter units and the heading's W, each in 16 bits.
#pragma once

#include "cmn/core/math/Quaternion.h"
#include "cmn/core/math/Vector.h"

namespace REPLAY {
class StreamReader;
class StreamWriter;
}

namespace ANIM {

constexpr int kTrajectorySampleSize = 8;

// The heading quaternion is kept with a non-negative y, so W alone gives it.
void WriteTrajectorySample(REPLAY::StreamWriter& writer, const ZK::Math::Vector4& position,
                           const ZK::Math::Quaternion& orientation);
void ReadTrajectorySample(REPLAY::StreamReader& reader, ZK::Math::Vector4* position, ZK::Math::Quaternion* orientation);

class TrajectoryEvaluator {
public:
                      TrajectoryEvaluator() = default;
    virtual           ~TrajectoryEvaluator() = default;
                      TrajectoryEvaluator(const TrajectoryEvaluator&) = delete;
    TrajectoryEvaluator& operator=(const TrajectoryEvaluator&) = delete;

    // The virtual operations, in their slot order.
    // The evaluation step of one animation tick.
    virtual void      Update() = 0;
    // The apply step once the actors have moved, given the root they stand
    // at (which an evaluator may take or leave); answers the rotation used.
    virtual const ZK::Math::Quaternion* PostUpdate(ZK::Math::Vector4* position, ZK::Math::Quaternion* rotation) = 0;
    // Position and orientation back to (0, 0, 0, 1).
    virtual void      Reset();
    // The trajectory sample of the position and orientation.
    virtual void      RecordReplay(REPLAY::StreamWriter& writer);
    // One sample from each frame: the positions blended linearly (w = 1),
    // the orientations spherically, by the blend factor.
    virtual void      PlayReplay(REPLAY::StreamReader& frameA, REPLAY::StreamReader& frameB, float blend,
                                 ZK::Math::Vector4* position, ZK::Math::Quaternion* orientation);
    virtual void      SkipReplay(REPLAY::StreamReader& reader);

    const ZK::Math::Vector4& GetPosition() const { return position_; }
    const ZK::Math::Quaternion& GetOrientation() const { return orientation_; }

protected:
    ZK::Math::Vector4 position_{0.0f, 0.0f, 0.0f, 1.0f};
    ZK::Math::Quaternion orientation_{0.0f, 0.0f, 0.0f, 1.0f};
};

} // namespace ANIM
