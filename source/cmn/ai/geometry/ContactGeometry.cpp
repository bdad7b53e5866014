// The skater-play geometry.
#include "cmn/ai/geometry/ContactGeometry.h"

namespace {

// The ice-plane cross product of (p - o) and (q - o).
float CrossXZAbout(const ZK::Math::Vector3& o, const ZK::Math::Vector3& p, const ZK::Math::Vector3& q)
{
    return (p.x - o.x) * (q.z - o.z) - (p.z - o.z) * (q.x - o.x);
}

}  // namespace

bool SegmentsIntersectXZ(const ZK::Math::Vector3& a1, const ZK::Math::Vector3& a2, const ZK::Math::Vector3& b1,
                         const ZK::Math::Vector3& b2)
{
    if (CrossXZAbout(a1, a2, b1) * CrossXZAbout(a1, a2, b2) > 0.0f) return false;
    return CrossXZAbout(b1, b2, a1) * CrossXZAbout(b1, b2, a2) <= 0.0f;
}
