// Where the arena's boards and glass are, as the AI asks: the nearest wall to
// a point. The walls are the faces of the arena's boards mesh, each taken as a
// vertical plane. So far without the boards mesh, so no wall is ever near:
// the query answers as it does when no face lies within its radius.
#pragma once

#include "cmn/core/math/Vector.h"

// The answer of a surface query; also cached per skater.
struct SurfaceHit {
    ZK::Math::Vector3 normal;  // the face's plane normal
    ZK::Math::Vector3 point;   // the nearest point of the face's plane
    // The signed horizontal distance from the query point to the face's
    // plane; 1,000,000 when nothing was found.
    float distance;
    float endDistance;  // of segment queries only
};

inline constexpr float kNoSurfaceDistance = 1000000.0f;

// True when a face lies within r of p; out holds the nearest one found.
bool QueryNearestSurface(SurfaceHit* out, const ZK::Math::Vector3& p, float r);
