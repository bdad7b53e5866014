// The small steering helpers with which a skater picks a turn: the turn
// direction towards a point, and the sectors round the puck along a heading
// (the front lane, four sectors of each side, and behind) into which points
// fall. Angles in radians, sector tables in degrees.
#pragma once

#include "cmn/core/math/Vector.h"

#include <cstdint>

class CAngle;
class tThinkingBiped;
struct TurnSectorTable;

// The puck position and heading a skater's turn is measured from, the table
// chosen for it and the two side points of its front lane.
struct TurnSectorRecord {
    ZK::Math::Vector3 puck;
    float heading;
    const TurnSectorTable* table;
    ZK::Math::Vector3 sidePoints[2];
};

// Speed: the tuning's glide turn speed in feet (x 48). Turn: with f the
// heading to the target seen from the actor's facing, +45 degrees for f in
// (110, 180) degrees and -45 for [180, 250); otherwise mode 0 turns +45
// degrees (-45 for actors whose hand test holds) and any other mode 0.
void ChooseTurnDirection(const tThinkingBiped* actor, const ZK::Math::Vector3& target, std::int32_t mode,
                         CAngle* turn, float* speed);
// Stores the puck's position and the heading; the table is the tuning's
// first (in front of a net) or second once more than 9 ticks have passed
// since the face-off record's time, else the third; the side points lie
// half the table's width to either side of the puck across the heading.
void TurnSectors(TurnSectorRecord* record, const tThinkingBiped* actor, float heading);
// 0 inside the front lane ahead of the puck; otherwise by the angle between
// the heading and the direction from the puck to the point: 4 from the
// table's limit on (centre + half width), else 1 + the first of its four
// sectors whose centre + half width lies beyond the angle, 4 when none.
std::int32_t ClassifySector(const TurnSectorRecord* record, const ZK::Math::Vector3& point);
// The record's puck lies deep in an end (|z| at least 3744) and the angle
// points away from that end's boards, at least as much across the rink as
// along it.
bool IsInFrontCone(const TurnSectorRecord* record, float angle);
