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
    // A point on the centre line (x = z = 0) has no outward direction to follow.
    if (length == 0.0f) return kNoSurfaceDistance;
    const float scale = kBoardsRayLength / length;
    const ZK::Math::Vector3 far{point.x * scale, point.y, point.z * scale};
    SurfaceHit hit{};
    // From beyond the boards the way out crosses no face: take the face the
    // point is deepest behind.
    const bool crossed = QuerySurfaceAlongSegment(&hit, point, far, 0.0f) && hit.distance < 1.0f;
    if (!crossed && !QueryNearestSurface(&hit, point, kBoardsRayLength)) return kNoSurfaceDistance;
    *normal = hit.normal;
    // Only x and z count. For example, a point at x = 1000 with a face at x = 1100 and normal (-1,
    // 0, 0) gives 100 before the margin.
    return (point.x - hit.point.x) * hit.normal.x + (point.z - hit.point.z) * hit.normal.z - margin;
}

bool IsPointAtOrBeyondBoards(BoardsQueryRecord* record, const ZK::Math::Vector3& point)
{
    record->cell = ClassifyRinkZone9(point);
    // In the centre cell the normal and the distance are left as they were.
    if (record->cell == kRinkCentreCell) return false;
    record->distance = GetSignedDistanceToBoards(point, &record->normal, 0.0f);
    return record->distance <= 0.0f;
}
