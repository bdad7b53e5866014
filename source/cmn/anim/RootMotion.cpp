// Root motion of animation nodes from their trajectories.
#include "cmn/anim/RootMotion.h"

#include "cmn/anim/AnimNode.h"
#include "cmn/anim/AnimNodeRecord.h"
#include "cmn/anim/Trajectory.h"

#include "cmn/core/math/Angle.h"

#include <cmath>

namespace Dravo {
namespace {

struct RootSample {
    float x = 0.0f;
    float z = 0.0f;
    float heading = 0.0f;
};

RootSample SampleAtFraction(const AnimNode& node, const Trajectory& trajectory, float f, bool mirror)
{
    // The fraction maps linearly into the node's range: a range of 10 to 30 and f = 0.25 give 15.
    const float t = node.GetRangeStart() + f * (node.GetRangeEnd() - node.GetRangeStart());
    RootSample sample;
    trajectory.Sample2D(t, &sample.x, &sample.z, &sample.heading, mirror);
    return sample;
}

} // namespace

float WrapAngleDifference(float a, float b)
{
    // Only one wrap is applied, so differences beyond 3 pi in magnitude stay outside (-pi, pi];
    // for a = 0.1 and b = 6.2, d = 6.1 becomes about -0.18.
    float d = b - a;
    if (d > ZK::Math::kPi)
        d -= ZK::Math::kTwoPi;
    else if (d <= -ZK::Math::kPi)
        d += ZK::Math::kTwoPi;
    return d;
}

float HeadingFromDirection(float x, float z)
{
    float heading = std::atan2(-z, x);
    if (heading < 0.0f) heading += ZK::Math::kTwoPi;
    // For x = 1, z = 0, atan2 gives 0, then pi / 2: a heading along +x under the sin and cos
    // convention.
    heading += ZK::Math::kHalfPi;
    if (heading > ZK::Math::kTwoPi) heading -= ZK::Math::kTwoPi;
    return heading;
}

RootDelta NodeRootDelta(const AnimNode& node, float from, float to, bool mirror)
{
    const Trajectory* trajectory = node.GetTrajectory();
    if (!trajectory) return RootDelta{};
    RootSample first;
    RootSample second;
    if (to >= from) {
        // When both fractions are 0, the first sample keeps its zero default instead of being
        // sampled.
        if (from != 0.0f || to != 0.0f) first = SampleAtFraction(node, *trajectory, from, mirror);
        second = SampleAtFraction(node, *trajectory, to, mirror);
    } else {
        // Looped: one full pass of the range, then on to the second fraction
        // in the frame where the pass ended.
        first = SampleAtFraction(node, *trajectory, from, mirror);
        const RootSample late = SampleAtFraction(node, *trajectory, to, mirror);
        const RootSample end = SampleAtFraction(node, *trajectory, 1.0f, mirror);
        const float s = std::sin(end.heading);
        const float c = std::cos(end.heading);
        // The late sample is rotated by the end heading and offset by the end position, placing it
        // after one whole pass of the range.
        second.x = s * late.z + c * late.x + end.x;
        second.z = c * late.z - s * late.x + end.z;
        second.heading = late.heading + end.heading;
    }
    const float dx = second.x - first.x;
    const float dz = second.z - first.z;
    // Rotating by minus the first heading expresses the displacement in the frame of the first
    // sample.
    const float s = std::sin(-first.heading);
    const float c = std::cos(-first.heading);
    return RootDelta{s * dz + c * dx, c * dz - s * dx, WrapAngleDifference(first.heading, second.heading)};
}

void AddNodeRootMotion(RootMotionAccumulator& accumulator, const AnimNode& node, float from, float to, bool mirror,
                       float scale)
{
    // The requested mirror is flipped when the accumulator mirrors.
    const RootDelta delta = NodeRootDelta(node, from, to, mirror != accumulator.mirror);
    // The heading change is added unscaled; only the displacement is weighted.
    accumulator.heading += delta.heading;
    if (accumulator.scaled) scale *= accumulator.scale;
    accumulator.position[0] += delta.x * scale;
    // No vertical motion is taken from the trajectory; y is left as it was.
    accumulator.position[1] += 0.0f;
    accumulator.position[2] += delta.z * scale;
}

void AddRecordRootMotion(RootMotionAccumulator& accumulator, const AnimNodeRecord& record)
{
    // timeFraction is passed as the first fraction and parameterFraction as the second, with
    // combinedWeight as the scale.
    if (const AnimNode* node = AnimNode::Of(record.animation))
        AddNodeRootMotion(accumulator, *node, record.timeFraction, record.parameterFraction, record.mirror,
                          record.combinedWeight);
}

} // namespace Dravo
