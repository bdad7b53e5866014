// Distances to the boards.
#include "cmn/ai/skaterplay/BoardsDistance.h"

#include "cmn/ai/arena/RinkZones.h"

#include <cmath>

namespace {

constexpr float kBoardsRayLength = 19200.0f;

}  // namespace

float GetSignedDistanceToBoards(const ZK::Math::Vector3& point, ZK::Math::Vector3* normal, float margin)
{
    const float length = std::sqrt(point.x * point.x + point.z * point.z);
    if (length == 0.0f) return kNoSurfaceDistance;
    const float scale = kBoardsRayLength / length;
    const ZK::Math::Vector3 far{point.x * scale, point.y, point.z * scale};
    SurfaceHit hit{};
    if (!QuerySurfaceAlongSegment(&hit, point, far, 0.0f)) return kNoSurfaceDistance;
    // From behind a face the path keeps no crossing: that face is the one
    // the point is deepest behind.
    if (hit.distance >= 1.0f && !QueryNearestSurface(&hit, point, 0.0f)) return kNoSurfaceDistance;
    *normal = hit.normal;
    return (point.x - hit.point.x) * hit.normal.x + (point.z - hit.point.z) * hit.normal.z - margin;
}

bool IsPointAtOrBeyondBoards(BoardsQueryRecord* record, const ZK::Math::Vector3& point)
{
    record->cell = ClassifyRinkZone9(point);
    if (record->cell == kRinkCentreCell) return false;
    record->distance = GetSignedDistanceToBoards(point, &record->normal, 0.0f);
    return record->distance <= 0.0f;
}
