// Sector helpers of the movement goals.
#include "cmn/ai/tactician/SectorHelpers.h"

#include "cmn/ai/actors/CanSkate.h"
#include "cmn/ai/actors/Net.h"
#include "cmn/ai/bodies/Trajectory.h"
#include "cmn/ai/rink/RinkGeometry.h"

#include <cassert>

std::int32_t GetOctantToPoint(const tCanSkate* actor, const ZK::Math::Vector3& point)
{
    // The relative angle is wrapped before GetHeadingOctant turns it into a sector. That call also
    // takes the actor.
    const float heading = actor->GetBody()->GetHeading().Value();
    return GetHeadingOctant(actor, WrapAngle(HeadingFromActorTo(actor, point) - heading));
}

bool IsPointAhead(const tCanSkate* actor, const ZK::Math::Vector3& point)
{
    return IsAheadOctant(GetOctantToPoint(actor, point));
}
std::int32_t GetOctantToAttackedNet(const tCanSkate* actor)
{
    const tNet* net = actor->GetAttackedNet();
    // The net must exist. The assert checks this only in builds that keep asserts.
    assert(net);
    return GetOctantToPoint(actor, net->GetBody()->GetPosition());
}

// The test is octant <= 1, so any negative value also counts as ahead.
bool IsAheadOctant(std::int32_t octant) { return octant <= 1 || octant == 7; }

bool IsBehindOctant(std::int32_t octant) { return octant >= 3 && octant <= 5; }

// An out-of-range sector gives 0, so OR-ing it into a mask adds no bit. For example, sector 3
// gives 8 and sector 8 gives 0.
std::uint8_t OctantBit(std::int32_t n) { return n >= 0 && n <= 7 ? static_cast<std::uint8_t>(1u << n) : 0; }
