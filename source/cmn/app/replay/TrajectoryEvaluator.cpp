// The trajectory sample and the evaluator base's replay operations.
#include "cmn/app/replay/TrajectoryEvaluator.h"

#include "cmn/app/framework/ReplayStream.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ANIM {

namespace {

// Positions are stored in quarter units, so x = 1.3 becomes 5.2, is rounded to 5 and reads back as
// 1.25.
constexpr float kQuarterUnits = 4.0f;
// W in -1..1 is scaled to the full signed 16-bit range.
constexpr float kUnitW = 32767.0f;

// Rounded to the nearest 16-bit value; values out of range stop at its ends.
std::int16_t ToSample(float value)
{
    // nearbyint rounds in the current rounding mode, which by default is to nearest with ties to
    // even.
    const float rounded = std::nearbyint(value);
    // The negated comparison also sends NaN to -32768.
    if (!(rounded > -32768.0f))
        return -32768;
    return static_cast<std::int16_t>(std::min(rounded, 32767.0f));
}

} // namespace

void WriteTrajectorySample(REPLAY::StreamWriter& writer, const ZK::Math::Vector4& position,
                           const ZK::Math::Quaternion& orientation)
{
    // Only X and Z of the position and W of the orientation are kept; the fourth value is 0 and
    // pads the sample to 8 bytes.
    const std::int16_t sample[4] = {ToSample(position.x * kQuarterUnits), ToSample(position.z * kQuarterUnits),
                                    ToSample(orientation.w * kUnitW), 0};
    writer.Write(sample, kTrajectorySampleSize);
}

void ReadTrajectorySample(REPLAY::StreamReader& reader, ZK::Math::Vector4* position, ZK::Math::Quaternion* orientation)
{
    std::int16_t sample[4];
    reader.Read(sample, kTrajectorySampleSize);
    *position = {sample[0] / kQuarterUnits, 0.0f, sample[1] / kQuarterUnits, 1.0f};
    // The clamp keeps 1 - w² from going negative. Y is rebuilt as its non-negative root, e.g. W
    // stored as 23170 gives w ≈ 0.7071 and y ≈ 0.7071.
    const float w = std::clamp(sample[2] / kUnitW, -1.0f, 1.0f);
    *orientation = {0.0f, std::sqrt(1.0f - w * w), 0.0f, w};
}

void TrajectoryEvaluator::Reset()
{
    position_ = {0.0f, 0.0f, 0.0f, 1.0f};
    orientation_ = {0.0f, 0.0f, 0.0f, 1.0f};
}

void TrajectoryEvaluator::RecordReplay(REPLAY::StreamWriter& writer)
{
    WriteTrajectorySample(writer, position_, orientation_);
}

void TrajectoryEvaluator::PlayReplay(REPLAY::StreamReader& frameA, REPLAY::StreamReader& frameB, float blend,
                                     ZK::Math::Vector4* position, ZK::Math::Quaternion* orientation)
{
    ZK::Math::Vector4 positionA;
    ZK::Math::Vector4 positionB;
    ZK::Math::Quaternion orientationA;
    ZK::Math::Quaternion orientationB;
    ReadTrajectorySample(frameA, &positionA, &orientationA);
    ReadTrajectorySample(frameB, &positionB, &orientationB);
    // A blend of 0 gives frame A's position and 1 gives frame B's, on a straight line between
    // them.
    position->x = blend * positionB.x + (1.0f - blend) * positionA.x;
    position->y = blend * positionB.y + (1.0f - blend) * positionA.y;
    position->z = blend * positionB.z + (1.0f - blend) * positionA.z;
    position->w = 1.0f;
    ZK::Math::Quaternion::Slerp(&orientationA, &orientationB, blend, orientation);
}

void TrajectoryEvaluator::SkipReplay(REPLAY::StreamReader& reader)
{
    // The sample is passed over without being decoded, so the next recorder's data stays aligned
    // in the stream.
    reader.Skip(kTrajectorySampleSize);
}

} // namespace ANIM
