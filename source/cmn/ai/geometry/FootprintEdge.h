// The convex footprints with which actors and nets meet on the ice: one edge
// record per edge, a point on the edge and its outward normal, of which only
// x and z are read; and the separating edge an actor keeps from the last
// footprint test that found one.
#pragma once

#include "cmn/core/math/Vector.h"

#include <cstdint>

struct FootprintEdge {
    ZK::Math::Vector4 point;
    ZK::Math::Vector4 normal;
};

// Index 0 to n-1 names one of the actor's own n edges, n + i edge i of the
// other footprint.
struct SeparatingEdgeCache {
    FootprintEdge edge;
    std::int32_t index;
};
