// A player's root-motion statistics from the trajectory of the node it plays.
#include "cmn/anim/PlayerRootMotion.h"

#include "cmn/anim/AnimNode.h"
#include "cmn/anim/Trajectory.h"
#include "cmn/core/math/Angle.h"

#include <cmath>
#include <cstring>

namespace {

struct TrajectorySample {
    float x;
    float z;
    float heading;
};

TrajectorySample SampleFraction(const Dravo::AnimNode& node, const Dravo::Trajectory& trajectory, float f, bool mirror)
{
    TrajectorySample s{};
    // Fractions map onto the node's range: a range of 10 to 30 sampled at 0.25 reads time 15.
    trajectory.Sample2D(node.GetRangeStart() + f * (node.GetRangeEnd() - node.GetRangeStart()), &s.x, &s.z, &s.heading,
                        mirror);
    return s;
}

TrajectorySample Difference(const TrajectorySample& to, const TrajectorySample& from)
{
    return TrajectorySample{to.x - from.x, to.z - from.z, to.heading - from.heading};
}

} // namespace

void PlayerRootMotion::StartTick()
{
    // The copy comes before the clear, so Measure can compare this tick's travel direction with
    // the last tick's.
    std::memcpy(previousDisplacement, displacement, sizeof displacement);
    std::memset(displacement, 0, sizeof displacement);
    headingChange = 0.0f;
}

void PlayerRootMotion::Measure(const Dravo::AnimNode& node, float from, float to, bool mirror)
{
    const Dravo::Trajectory* trajectory = node.GetTrajectory();
    // Without a trajectory nothing is written, which leaves what StartTick cleared and the
    // previous tick's other values.
    if (!trajectory) return;
    const TrajectorySample first = SampleFraction(node, *trajectory, from, mirror);
    const TrajectorySample last = SampleFraction(node, *trajectory, to, mirror);
    TrajectorySample moved = Difference(last, first);
    // With from 0.8 and to 0.2, this adds the motion from 0.8 to 1 to the motion from 0 to 0.2.
    if (from > to) {
        // Looped: the rest of the pass, then the start of the next.
        const TrajectorySample rest = Difference(SampleFraction(node, *trajectory, 1.0f, mirror), first);
        const TrajectorySample start = Difference(last, SampleFraction(node, *trajectory, 0.0f, mirror));
        moved = TrajectorySample{rest.x + start.x, rest.z + start.z, rest.heading + start.heading};
    }
    displacement[0] = moved.x;
    // Root motion is planar, so y and w are always 0.
    displacement[1] = 0.0f;
    displacement[2] = moved.z;
    displacement[3] = 0.0f;
    headingChange = WrapAngle(moved.heading);
    endHeading = WrapAngle(last.heading);
    const float direction = WrapAngle(std::atan2(moved.x, moved.z));
    // The travel direction is compared with the direction of the previous tick's displacement,
    // which StartTick copied.
    directionChange = WrapAngle(direction - std::atan2(previousDisplacement[0], previousDisplacement[2]));
    relativeDirection = WrapAngle(direction - endHeading);
    // distance is the planar length of the same displacement, so a move of 3 by 4 gives 5.
    distance = std::sqrt(moved.x * moved.x + moved.z * moved.z);
}
