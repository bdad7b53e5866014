// The rink's dimensions for the current rink layout and the parts of the ice
// that the AI chooses behaviours by: the 3 x 3 grid of cells divided by the
// corner arcs' centres, the distance margins, the blue lines' edges seen
// with the puck's radius, and the eight cells of the attacking zone.
// Quarter-inches, x across the rink and z along it.
#pragma once

#include "cmn/core/math/Vector.h"

#include <cstdint>

class tCanSkate;

struct RinkDimensions {
    float xMin, xMax;  // the side boards
    float zMin, zMax;  // the end boards
    float width;
};

// Set by the rink set-up of the match; the standard rink (200 by 85 feet)
// until then.
extern RinkDimensions g_rinkDimensions;

// How far beyond the boards the AI still follows a body (a puck or a knocked
// object): the side and end boards, each 2400 further out. Set by
// SetExtendedBounds from the rink's dimensions.
struct ExtendedRinkBounds {
    float x;
    float z;
};
extern ExtendedRinkBounds g_extendedRinkBounds;
void SetExtendedBounds();

// The centre of the ice; cells 0, 2, 6 and 8 are the corners.
inline constexpr std::int32_t kRinkCentreCell = 4;

// A record of six words that the zone code keeps.
struct RinkZoneRecord {
    std::int32_t words[6];
};

// Rows 0 (z above the far corners' centres), 3 and 6 (z at or below the
// near corners' centres) plus columns 0 (x at or above the right corners'
// centres), 1 and 2 (x below the left corners' centres).
std::int32_t ClassifyRinkZone9(const ZK::Math::Vector3& point);
bool IsCornerZone(std::int32_t cell);
// 168 for kind 3 with 120 <= |z| <= 1440, else 552.
float GetZoneDistanceMargin(const ZK::Math::Vector3& point, std::int32_t kind);
// 1300 while the offside edge is set, else 1348.
float GetBlueLineOffset();
float GetBlueLineFactor();
// The puck wholly beyond a blue line (|z| > 1324 + 24 x 1.25 + radius), or
// wholly inside them; false without a puck.
bool IsPuckBeyondBlueLine();
bool IsPuckInsideBlueLine();
// Side 0: z less margin x 1.25 and the puck's radius is short of the limit;
// side 1: z with them added is; any other side: z itself is.
bool IsPastBlueLineEdge(float limit, float z, float margin, std::int32_t side);
// The cell 1-8 of the actor's attacking zone in its own frame, or in the
// mirrored one when the team is given and is the actor's, or when no team
// is given (-1) and the actor's team is not the puck zone's. Cell 8 short
// of the blue line, 5-7 between it and the slot depth 2966, 1-4 beyond;
// -1 on the blue line itself and without an actor or its AI record.
std::int32_t GetAttackZoneCell(const tCanSkate* actor, std::int32_t team);
void ClearZoneRecord(RinkZoneRecord* record);
// Cleared, its last word 3.
void InitZoneRecord(RinkZoneRecord* record);
