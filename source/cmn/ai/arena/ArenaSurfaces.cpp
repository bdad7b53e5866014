// Surface queries of the arena.
#include "cmn/ai/arena/ArenaSurfaces.h"

bool QueryNearestSurface(SurfaceHit* out, const ZK::Math::Vector3&, float)
{
    out->distance = kNoSurfaceDistance;
    return false;
}
