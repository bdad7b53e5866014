// Geometric helpers round the faces of a mesh: whether a point projects onto
// a face, where a segment crosses one, and faces grown outward and lifted.
#pragma once

#include "cmn/physics/MeshFace.h"
#include "cmn/physics/VectorOps.h"

namespace Physics {

// True when, for every edge from corner i to corner i + 1 (the last back to
// corner 0), (point - corner i) . (corner i + 1 - corner i) >= 0: for a
// rectangle, when the point projects onto it.
bool PointInQuad(const Vector3& point, const MeshQuad& quad);
bool PointInTriangle(const Vector3& point, const MeshTriangle& triangle);

// The segment start + t displacement, 0 <= t <= 1, crosses the quad's plane
// at a point inside the quad. t is written once the plane is crossed at all;
// a segment parallel to the plane misses and leaves t unwritten.
bool SegmentHitsQuad(const MeshQuad& quad, const Vector3& start, const Vector3& displacement, float* t);
// The same for the segment from start to end, writing the crossing point
// when the plane is crossed within the segment.
bool SegmentHitsTriangle(Vector3* point, const Vector3& start, const Vector3& end, const MeshTriangle& triangle);
bool SegmentEndsHitQuad(Vector3* point, const Vector3& start, const Vector3& end, const MeshQuad& quad);

// The face grown outward by r round its centroid and lifted by r along the
// direction, which the output keeps as its normal.
void InflateTriangle(MeshTriangle* out, const MeshTriangle& face, const Vector3& direction, float r);
void InflateQuad(MeshQuad* out, const MeshQuad& face, const Vector3& direction, float r);

}  // namespace Physics
