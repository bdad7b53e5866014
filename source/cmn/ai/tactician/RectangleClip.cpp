// Segments against rectangles of the ice.
#include "cmn/ai/tactician/RectangleClip.h"

#include <cmath>

namespace {

// The edge's line: its value on its axis, and whether the axis is z and the
// outside lies above it.
struct ClipEdgeLine {
    // The rectangle bound the edge lies on: z max for top, x max for right, z min for bottom, x
    // min for left.
    float value;
    bool alongZ;
    bool outsideAbove;
};

// Edge numbers 0 to 3 pick their bound; any other number falls to the default and is treated as
// the left edge (x min).
ClipEdgeLine EdgeLineOf(std::int32_t edge, const RinkRect& r)
{
    switch (edge) {
    case kRectangleEdgeTop: return {r.zMax, true, true};
    case kRectangleEdgeRight: return {r.xMax, false, true};
    case kRectangleEdgeBottom: return {r.zMin, true, false};
    default: return {r.xMin, false, false};
    }
}

// Strict comparison: a value exactly on the line is not beyond it. For a top edge at z max 100, z
// 100 is inside and z 101 is beyond.
bool BeyondEdge(const ClipEdgeLine& line, float value)
{
    return line.outsideAbove ? value > line.value : value < line.value;
}

}  // namespace

float DistanceToRectangleEdge(std::int32_t edge, const ZK::Math::Vector3& from, const ZK::Math::Vector3& to,
                              const RinkRect& rectangle, ZK::Math::Vector3* crossing)
{
    const ClipEdgeLine line = EdgeLineOf(edge, rectangle);
    const float a = line.alongZ ? from.z : from.x;
    const float b = line.alongZ ? to.z : to.x;
    // Only a segment that starts beyond the line and ends on or inside it can cross. The a == b
    // test keeps the division below away from zero.
    if (!BeyondEdge(line, a) || BeyondEdge(line, b) || a == b) return -1.0f;
    // The fraction of the segment at which the line is met. For a top edge at z 10, from z 20 and
    // to z 0 give t = (10 - 20) / (0 - 20) = 0.5.
    const float t = (line.value - a) / (b - a);
    const float other = line.alongZ ? from.x + (to.x - from.x) * t : from.z + (to.z - from.z) * t;
    const float low = line.alongZ ? rectangle.xMin : rectangle.zMin;
    const float high = line.alongZ ? rectangle.xMax : rectangle.zMax;
    // The bounds are inclusive, so a crossing exactly at a corner still counts.
    if (other < low || other > high) return -1.0f;
    *crossing = line.alongZ ? ZK::Math::Vector3{other, 0.0f, line.value} : ZK::Math::Vector3{line.value, 0.0f, other};
    // The distance is measured on the edge's axis only, not along the segment. In the example
    // above it is |20 - 10| = 10.
    return std::fabs(a - line.value);
}

std::int32_t ClipSegmentToRectangle(float x1, float z1, float x2, float z2, const RinkRect& rectangle)
{
    // std::trunc rounds toward zero: 3.7 becomes 3 and -3.7 becomes -3.
    const ZK::Math::Vector3 from{std::trunc(x1), 0.0f, std::trunc(z1)};
    const ZK::Math::Vector3 to{std::trunc(x2), 0.0f, std::trunc(z2)};
    // If both ends lie beyond the same edge, the segment cannot touch the rectangle.
    for (std::int32_t edge = kRectangleEdgeTop; edge <= kRectangleEdgeLeft; ++edge) {
        const ClipEdgeLine line = EdgeLineOf(edge, rectangle);
        if (BeyondEdge(line, line.alongZ ? from.z : from.x) && BeyondEdge(line, line.alongZ ? to.z : to.x)) {
            return -1;
        }
    }
    // A segment whose z grows starts below z min, so it faces the bottom edge. Likewise, growing x
    // faces the left edge.
    const std::int32_t zEdge = to.z > from.z ? kRectangleEdgeBottom : kRectangleEdgeTop;
    const std::int32_t xEdge = to.x > from.x ? kRectangleEdgeLeft : kRectangleEdgeRight;
    ZK::Math::Vector3 crossing;
    const float dz = DistanceToRectangleEdge(zEdge, from, to, rectangle, &crossing);
    const float dx = DistanceToRectangleEdge(xEdge, from, to, rectangle, &crossing);
    // If the z edge is not crossed, the x edge decides alone. For example, dz -1 and dx 5 give the
    // x edge, and both -1 give -1.
    if (dz <= 0.0f) return dx > 0.0f ? xEdge : -1;
    // With both edges crossed, the x edge wins only when it is strictly nearer; a tie goes to the
    // z edge.
    return dx >= 0.0f && dx < dz ? xEdge : zEdge;
}
