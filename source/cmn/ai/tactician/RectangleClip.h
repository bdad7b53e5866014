// Where a segment of the ice enters a rectangle: the edges are numbered 0
// top (z max), 1 right (x max), 2 bottom (z min) and 3 left (x min), the
// rectangle given as {x min, z max, x max, z min}.
#pragma once

#include "cmn/ai/rink/RinkGeometry.h"
#include "cmn/core/math/Vector.h"

#include <cstdint>

inline constexpr std::int32_t kRectangleEdgeTop = 0;
inline constexpr std::int32_t kRectangleEdgeRight = 1;
inline constexpr std::int32_t kRectangleEdgeBottom = 2;
inline constexpr std::int32_t kRectangleEdgeLeft = 3;

// With from beyond the edge: where the segment from -> to crosses the edge's
// line (into crossing, y 0) and how far from lies beyond it along the edge's
// axis; -1 when from is not beyond the edge, the segment does not reach the
// line or crosses it outside the rectangle's extent on the other axis.
float DistanceToRectangleEdge(std::int32_t edge, const ZK::Math::Vector3& from, const ZK::Math::Vector3& to,
                              const RinkRect& rectangle, ZK::Math::Vector3* crossing);
// -1 when both ends lie beyond one edge; else the edge through which the
// segment (x1, z1) -> (x2, z2), its ends truncated to whole units, enters:
// the z edge it faces (bottom when z grows, else top) unless the x edge it
// faces (left when x grows, else right) is crossed nearer, or is the only
// one crossed; -1 when neither is.
std::int32_t ClipSegmentToRectangle(float x1, float z1, float x2, float z2, const RinkRect& rectangle);
