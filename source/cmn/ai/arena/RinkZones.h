// The rink's dimensions for the current rink kind and the 3 x 3 grid of rink
// cells that the AI chooses behaviours by. Quarter-inches, x across the rink
// and z along it.
#pragma once

#include "cmn/core/math/Vector.h"

#include <cstdint>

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

// Rows 0 (z above zMax - 960), 3 and 6 (z at or below zMin + 960) plus
// columns 0 (x at or above xMax - 960), 1 and 2 (x below xMin + 960): the
// corner arcs' centres divide the cells.
std::int32_t ClassifyRinkZone9(const ZK::Math::Vector3& point);
