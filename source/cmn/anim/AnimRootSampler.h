// Root trajectory samplers: where the root-motion track of one animation
// node puts the character at a time, the motion between two times, and the
// weighted blend of the motion of a character's node list, each as a
// translation on the ice and a turn about the vertical axis.
#pragma once

#include "cmn/core/math/Quaternion.h"
#include "cmn/core/math/Vector.h"

struct AnimBlendOutput;
struct AnimNodeTable;

namespace Dravo {
class AnimNode;
}

struct AnimRootTransform {
    ZK::Math::Vector3 translation;  // y is 0
    ZK::Math::Quaternion rotation;  // about y
};

// The root at time t in passes of the node's range: the fraction of t
// sampled within the range, plus the full range's displacement once for
// each whole pass. Identity for a node without a trajectory.
AnimRootTransform SampleNodeRoot(const Dravo::AnimNode& node, float t, bool mirror);
// The same with t in seconds: divided by the node's duration first (t 0
// for a node without one).
AnimRootTransform SampleNodeRootSeconds(const Dravo::AnimNode& node, float seconds, bool mirror);
// The motion from fraction `from` to `to` (looping past the range's end
// when `to` is the smaller), in the frame of the first.
AnimRootTransform SampleNodeRootDelta(const Dravo::AnimNode& node, float from, float to, bool mirror);
// The nodes' motions of this update (each from its previous fraction to its
// fraction, mirrored as it is and once more when mirror is set), weight-
// summed; the rotation normalised, the identity when the sum has none.
AnimRootTransform SampleBlendedRootDelta(const AnimNodeTable& nodes, bool mirror);
// SampleBlendedRootDelta of the output's nodes with the output's root
// offset applied: its first three root values added to the translation, the
// rotation turned about y by its fifth.
AnimRootTransform SampleBlendOutputRoot(const AnimBlendOutput& output, bool mirror);
