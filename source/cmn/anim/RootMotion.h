// Root motion of animation nodes: the distance and turn that a node's
// trajectory covers between two fractions of its range (looping past its
// end when the second fraction is the smaller), added to a character's
// root-motion accumulator; and the two heading helpers of the node code.
//
// Headings here follow the trajectories' convention, in which a heading h
// of length r is the displacement (r sin h, r cos h). HeadingFromDirection
// is the one exception: it answers exactly 2 pi for a direction along +z
// where the AI's WrapAngle(atan2(x, z)) answers 0, so the two must not be
// mixed without wrapping.
#pragma once

struct AnimNodeRecord;

namespace Dravo {

class AnimNode;

struct RootMotionAccumulator {
    float position[3];
    float heading;
    // Inverts the mirror flag of everything added.
    bool mirror;
    // When set, displacements are also scaled by the scale.
    bool scaled;
    float scale;
};

// The motion between two fractions, in the frame of the first: the
// displacement along x and z and the change of heading in (-pi, pi].
struct RootDelta {
    float x;
    float z;
    float heading;
};

// Zero for a node without a trajectory.
RootDelta NodeRootDelta(const AnimNode& node, float from, float to, bool mirror);
// Adds the node's motion between the fractions, scaled by scale.
void AddNodeRootMotion(RootMotionAccumulator& accumulator, const AnimNode& node, float from, float to, bool mirror,
                       float scale);
// The same for a weighted node record: from its previous fraction to its
// fraction, with its mirror flag, scaled by its combined weight. Nothing
// for a record whose animation is not a node.
void AddRecordRootMotion(RootMotionAccumulator& accumulator, const AnimNodeRecord& record);

// b - a brought into (-pi, pi] by adding or subtracting 2 pi once.
float WrapAngleDifference(float a, float b);
// atan2(-z, x), plus 2 pi when negative, plus pi / 2, minus 2 pi when above
// 2 pi: in [0, 2 pi], 2 pi itself for +z.
float HeadingFromDirection(float x, float z);

} // namespace Dravo
