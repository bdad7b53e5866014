// Sector helpers of the movement goals.
#include "cmn/ai/tactician/SectorHelpers.h"

#include "cmn/ai/actors/CanSkate.h"
#include "cmn/ai/bodies/Trajectory.h"
#include "cmn/ai/rink/RinkGeometry.h"

std::int32_t GetOctantToPoint(const tCanSkate* actor, const ZK::Math::Vector3& point)
{
    const float heading = actor->GetBody()->GetHeading().Value();
    return GetHeadingOctant(actor, WrapAngle(HeadingFromActorTo(actor, point) - heading));
}

bool IsPointAhead(const tCanSkate* actor, const ZK::Math::Vector3& point)
{
    const std::int32_t octant = GetOctantToPoint(actor, point);
    return octant == 0 || octant == 1 || octant == 7;
}
