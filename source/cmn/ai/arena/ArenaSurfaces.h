// Where the arena's boards and glass are, as the AI asks: the nearest wall to
// a point and the first wall a path meets. The walls are the faces of the
// boards mesh (RinkBoards.h), each taken as a vertical plane through its
// first corner with its normal towards the ice: only x and z count, so the
// answers do not depend on height. Without a boards mesh no wall is ever
// found.
#pragma once

#include "cmn/core/math/Vector.h"

// The answer of a surface query; also cached per skater.
struct SurfaceHit {
    ZK::Math::Vector3 normal;  // the face's plane normal
    // The nearest point of the face's plane, or where the path crosses it.
    ZK::Math::Vector3 point;
    // Nearest query: the signed horizontal distance from the point to the
    // face's plane, negative behind it (1,000,000 when nothing was found).
    // Path query: the fraction of the path at the crossing (1 when nothing
    // was crossed).
    float distance;
    // Path query: the smaller of the two ends' signed distances, less the
    // radius.
    float endDistance;
};

inline constexpr float kNoSurfaceDistance = 1000000.0f;

// True when a face lies within r of p. Of the faces near p the one with the
// smallest signed distance is kept (the last of equals), so a wall the point
// is already behind wins over every wall in front of it.
bool QueryNearestSurface(SurfaceHit* out, const ZK::Math::Vector3& p, float r);
// True when the path from a to b, thickened by r, touches or crosses a face;
// out keeps the earliest crossing. A face the path starts behind and goes
// deeper into counts, but is not kept.
bool QuerySurfaceAlongSegment(SurfaceHit* out, const ZK::Math::Vector3& a, const ZK::Math::Vector3& b, float r);
