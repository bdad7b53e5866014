// The root trajectory samplers over the nodes' trajectories.
#include "cmn/anim/AnimRootSampler.h"

#include "cmn/anim/AnimBlendOutput.h"
#include "cmn/anim/AnimNode.h"
#include "cmn/anim/RootMotion.h"
#include "cmn/anim/Trajectory.h"

#include <cmath>

namespace {

// Builds a root transform on the ice: y is always 0, and the rotation is a quaternion about y from
// the half angle (sin in y, cos in w). For example, a heading of 0 gives {0,0,0,1}.
AnimRootTransform RootOnIce(float x, float z, float heading)
{
    return AnimRootTransform{{x, 0.0f, z}, {0.0f, std::sin(heading * 0.5f), 0.0f, std::cos(heading * 0.5f)}};
}

} // namespace

AnimRootTransform SampleNodeRoot(const Dravo::AnimNode& node, float t, bool mirror)
{
    const Dravo::Trajectory* trajectory = node.GetTrajectory();
    // A node without a trajectory gives the identity at the origin.
    if (!trajectory) return RootOnIce(0.0f, 0.0f, 0.0f);
    // For t = 2.25, whole is 2, so the sample is at start + span * 0.25 and the full-range sample
    // is added twice. A negative t such as -0.5 gives whole -1: it samples at fraction 0.5 and
    // adds no passes.
    const float whole = std::floor(t);
    const float start = node.GetRangeStart();
    const float span = node.GetRangeEnd() - start;
    float x, z, heading;
    trajectory->Sample2D(start + span * (t - whole), &x, &z, &heading, mirror);
    // The full-range displacement is the sample at the range end, scaled by the number of whole
    // passes and added to x, z and heading alike.
    if (whole >= 1.0f) {
        float fx, fz, fh;
        trajectory->Sample2D(start + span, &fx, &fz, &fh, mirror);
        x += whole * fx;
        z += whole * fz;
        heading += whole * fh;
    }
    return RootOnIce(x, z, heading);
}

AnimRootTransform SampleNodeRootSeconds(const Dravo::AnimNode& node, float seconds, bool mirror)
{
    const float duration = node.GetDuration();
    // A zero duration maps any time to t 0 instead of dividing by zero.
    return SampleNodeRoot(node, duration != 0.0f ? seconds / duration : 0.0f, mirror);
}

AnimRootTransform SampleNodeRootDelta(const Dravo::AnimNode& node, float from, float to, bool mirror)
{
    const Dravo::RootDelta delta = Dravo::NodeRootDelta(node, from, to, mirror);
    // Only x, z and heading of the delta are kept, so the result always lies on the ice and turns
    // about y.
    return RootOnIce(delta.x, delta.z, delta.heading);
}

AnimRootTransform SampleBlendedRootDelta(const AnimNodeTable& nodes, bool mirror)
{
    // Starts from an all-zero quaternion so that weighted components can be summed. It stays all
    // zero only when no node contributes.
    AnimRootTransform sum{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}};
    for (std::int32_t i = 0; i < nodes.count; ++i) {
        const AnimNodeRecord* record = nodes.nodes[i];
        const Dravo::AnimNode* node = record ? Dravo::AnimNode::Of(record->animation) : nullptr;
        if (!node) continue;
        const AnimRootTransform delta =
            SampleNodeRootDelta(*node, record->timeFraction, record->parameterFraction, record->mirror != mirror);
        const float w = record->combinedWeight;
        sum.translation.x += w * delta.translation.x;
        sum.translation.z += w * delta.translation.z;
        sum.rotation.x += w * delta.rotation.x;
        sum.rotation.y += w * delta.rotation.y;
        sum.rotation.z += w * delta.rotation.z;
        sum.rotation.w += w * delta.rotation.w;
    }
    const ZK::Math::Quaternion& q = sum.rotation;
    // An all-zero sum cannot be normalised, so the identity is used instead.
    if (q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && q.w == 0.0f)
        sum.rotation.w = 1.0f;
    else
        ZK::Math::Quaternion::Normalize(&sum.rotation, &sum.rotation);
    return sum;
}

AnimRootTransform SampleBlendOutputRoot(const AnimBlendOutput& output, bool mirror)
{
    AnimRootTransform root = SampleBlendedRootDelta(output.nodes, mirror);
    // Root values 0 to 2 shift the translation; value 3 is not read here; value 4 is a heading
    // offset.
    root.translation.x += output.rootValues[0];
    root.translation.y += output.rootValues[1];
    root.translation.z += output.rootValues[2];
    const AnimRootTransform offset = RootOnIce(0.0f, 0.0f, output.rootValues[4]);
    // Both rotations turn about y only, so the order of this product does not change the result.
    ZK::Math::Quaternion::Multiply(&root.rotation, &offset.rotation, &root.rotation);
    return root;
}
