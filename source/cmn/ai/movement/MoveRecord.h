// MoveRecord: a movement record that the team tactics hand to a skater's
// moves. So far its one request: how far to turn and at what velocity to
// skate towards another actor.
#pragma once

#include "cmn/core/math/Vector.h"

class CAIObject;
class tCanSkate;

// A heading change in radians, added to the facing, and a velocity in
// quarter-inches per AI step.
struct MoveRequest {
    float headingChange;
    ZK::Math::Vector3 velocity;
};

class MoveRecord {
public:
    virtual ~MoveRecord() = default;
    // The turn and the velocity that take the player towards the other; the
    // value is the caller's own parameter of the move.
    virtual MoveRequest RequestHeadingAndVelocity(const tCanSkate* player, const CAIObject* other, float value) = 0;

protected:
    MoveRecord() = default;
    MoveRecord(const MoveRecord&) = default;
    MoveRecord& operator=(const MoveRecord&) = default;
};
