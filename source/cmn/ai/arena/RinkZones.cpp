// Rink dimensions and cells.
#include "cmn/ai/arena/RinkZones.h"

namespace {

// The corner arcs' radius.
constexpr float kRinkCornerRadius = 960.0f;

}  // namespace

RinkDimensions g_rinkDimensions = {-2040.0f, 2040.0f, -4800.0f, 4800.0f, 4080.0f};
ExtendedRinkBounds g_extendedRinkBounds = {};

std::int32_t ClassifyRinkZone9(const ZK::Math::Vector3& point)
{
    const RinkDimensions& rink = g_rinkDimensions;
    const float xLow = rink.xMin + kRinkCornerRadius, xHigh = rink.xMax - kRinkCornerRadius;
    const float zLow = rink.zMin + kRinkCornerRadius, zHigh = rink.zMax - kRinkCornerRadius;
    const std::int32_t row = point.z > zHigh ? 0 : point.z > zLow ? 3 : 6;
    const std::int32_t column = point.x < xLow ? 2 : point.x < xHigh ? 1 : 0;
    return row + column;
}

void SetExtendedBounds()
{
    constexpr float kExtendedBeyondBoards = 2400.0f;
    g_extendedRinkBounds = {g_rinkDimensions.xMax + kExtendedBeyondBoards, g_rinkDimensions.zMax + kExtendedBeyondBoards};
}
