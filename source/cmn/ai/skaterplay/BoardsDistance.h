// How far a point lies inside the boards: the signed distance along the
// normal of the board face met on the way out from the rink's centre line,
// and the at-or-beyond test that the puck and the skaters' push off the
// boards ask.
#pragma once

#include "cmn/ai/arena/ArenaSurfaces.h"
#include "cmn/core/math/Vector.h"

#include <cstdint>

// What the at-or-beyond test found: the point's cell of the 3 x 3 rink grid,
// and outside the centre cell the face's normal (towards the ice) and the
// signed distance.
struct BoardsQueryRecord {
    std::int32_t cell;
    ZK::Math::Vector3 normal;
    float distance;
};

// The first face on the ray from the point out to 19200 from the centre
// line (the point's x and z scaled to that length), or for a point beyond
// the boards the face it is deepest behind: its normal into normal, and
// (point - crossing) . normal - margin; kNoSurfaceDistance (normal left
// alone) without a face.
float GetSignedDistanceToBoards(const ZK::Math::Vector3& point, ZK::Math::Vector3* normal, float margin);
// False in the centre cell; else whether the signed distance is 0 or less.
bool IsPointAtOrBeyondBoards(BoardsQueryRecord* record, const ZK::Math::Vector3& point);
