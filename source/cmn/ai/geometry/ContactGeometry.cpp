// Near nets, crossings, betweenness, swept contact, footprint separation and
// the velocity exchange of two actors in contact.
#include "cmn/ai/geometry/ContactGeometry.h"

#include "cmn/ai/actors/CanSkate.h"
#include "cmn/ai/actors/Net.h"
#include "cmn/ai/bodies/Trajectory.h"
#include "cmn/ai/rink/RinkGeometry.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/tactician/Tactician.h"
#include "cmn/physics/PairTests.h"
#include "cmn/physics/Shapes.h"

using ZK::Math::Vector3;
using ZK::Math::Vector4;

namespace {

// Below this speed an actor takes no share of the common normal speed.
constexpr float kGeometryStandingSpeed = 1.0f / 65536.0f;
// Both points this close to c count as c itself.
constexpr float kBetweenCoincident = 0.0001f;
// The distance sum of the ellipse, in units of the foci's separation.
constexpr float kBetweenEllipseSum = 1.3f;

Vector3 GeometryDiff(const Vector3& a, const Vector3& b)
{
    Vector3 d;
    Vector3::Sub(&a, &b, &d);
    return d;
}

// Where p lies from the line through from along d: the sign of the ice-plane
// cross product.
float SideOfLine(const Vector3& from, const Vector3& d, const Vector3& p)
{
    // Positive on one side of the line, negative on the other, and zero on the line or when d is
    // zero; only x and z are read.
    return CrossXZ(d.x, d.z, p.x - from.x, p.z - from.z);
}

// Signed distance of p from the edge's line along the normal in the ice plane, in units of the
// normal's length; y and w are ignored.
float EdgeProjection(const FootprintEdge& edge, const Vector4& p)
{
    return (p.x - edge.point.x) * edge.normal.x + (p.z - edge.point.z) * edge.normal.z;
}

// Sweep centres are points, so w is 1.
Vector4 SweepPoint(const Vector3& p) { return {p.x, p.y, p.z, 1.0f}; }

// The velocity that leaves the contact with normal speed u: the tangential
// part scaled by k, nothing vertical.
Vector3 ContactVelocity(const Vector3& v, float along, const Vector3& n, float u, float k)
{
    // Example: v (3, 0, 4), n (1, 0, 0), along 3, u 1 and k 0.5 give (1, 0, 2).
    return {(v.x - along * n.x) * k + u * n.x, 0.0f, (v.z - along * n.z) * k + u * n.z};
}

}  // namespace

tNet* GetNearNet(const Vector3& point, float radius)
{
    // Squared distances are compared with the squared radius, so no root is taken.
    const float a = ActorDistanceSqToPointXZ(GetNet(1), point);
    const float b = ActorDistanceSqToPointXZ(GetNet(0), point);
    const float r2 = radius * radius;
    if (a < b && a < r2) return GetNet(1);
    if (b < r2) return GetNet(0);
    return nullptr;
}

bool SegmentsIntersectXZ(const Vector3& a1, const Vector3& a2, const Vector3& b1, const Vector3& b2)
{
    const Vector3 a = GeometryDiff(a2, a1);
    // Reject early when both ends of b lie strictly on one side of a's line; a product of zero,
    // with an end on the line, passes on to the mirrored test.
    if (SideOfLine(a1, a, b1) * SideOfLine(a1, a, b2) > 0.0f) return false;
    const Vector3 b = GeometryDiff(b2, b1);
    return SideOfLine(b1, b, a1) * SideOfLine(b1, b, a2) <= 0.0f;
}

bool IsBetweenPoints(const Vector3& a, const Vector3& b, const Vector3& c)
{
    const Vector3 ac = GeometryDiff(a, c);
    const Vector3 bc = GeometryDiff(b, c);
    const float lengthA = ac.Length();
    const float lengthB = bc.Length();
    if (lengthA < kBetweenCoincident && lengthB < kBetweenCoincident) return true;
    // d runs along the longer of a - c and b - c, so that vector's dot is positive. When c
    // coincides with a alone, ac is zero, both dots are non-negative and the answer is false.
    // Example: a (0,0,0), b (10,0,0) and c (5,0,1) give dots of opposite sign, and 13 > 10.2, so
    // true.
    Vector3 d = lengthB > lengthA ? bc : ac;
    d.ScaleToLength(1.0f);
    const bool aAhead = ac.Dot(d) >= 0.0f;
    const bool bAhead = bc.Dot(d) >= 0.0f;
    return aAhead != bAhead && kBetweenEllipseSum * GeometryDiff(a, b).Length() > lengthA + lengthB;
}

bool SweptSpheresMeet(const Vector3& startA, const Vector3& endA, float radiusA, const Vector3& startB,
                      const Vector3& endB, float radiusB, float* entry, float* exit)
{
    Physics::SphereShape a(radiusA);
    a.startCentre = SweepPoint(startA);
    a.endCentre = SweepPoint(endA);
    Physics::SphereShape b(radiusB);
    b.startCentre = SweepPoint(startB);
    b.endCentre = SweepPoint(endB);
    return Physics::SweptSphereTest(a, b, entry, exit);
}

bool TestActorsSweptContact(const tThinkingBiped* a, const tThinkingBiped* b, float* entry, float* exit)
{
    return SweptSpheresMeet(a->GetBody()->GetPosition(), a->GetTactician()->GetTarget(), kActorContactRadius,
                            b->GetBody()->GetPosition(), b->GetTactician()->GetTarget(), kActorContactRadius, entry,
                            exit);
}

void ResolveActorPairVelocity(CAIObject* a, CAIObject* b, const Vector3& normal, float k)
{
    Vector3 n = normal;
    n.ScaleToLength(1.0f);
    const Vector3 va = a->GetBody()->GetVelocity();
    const float speedA = va.Length();
    // The normal parts use only x and z, while speedA and speedB count all three axes.
    const float alongA = va.x * n.x + va.z * n.z;
    Vector3 vb{};
    float speedB = 0.0f;
    float alongB = 0.0f;
    if (b) {
        vb = b->GetBody()->GetVelocity();
        speedB = vb.Length();
        alongB = vb.x * n.x + vb.z * n.z;
    }
    // Nothing changes unless a closes on b along the normal; a NaN comparison also returns here.
    if (!(alongA > alongB)) return;
    const float share = speedA <= kGeometryStandingSpeed ? 0.0f : speedA / (speedA + speedB);
    // common moves from alongA toward alongB by a's share. Example: alongA 4, speedA 4, alongB 1,
    // speedB 1 give share 0.8 and common 1.6. With b null and a moving, share is 1 and common is
    // 0, so a's normal speed stops.
    const float common = alongA + (alongB - alongA) * share;
    a->GetBody()->SetVelocity(ContactVelocity(va, alongA, n, common, k));
    if (b) b->GetBody()->SetVelocity(ContactVelocity(vb, alongB, n, common, k));
}

bool AllPointsInFrontOfEdge(const FootprintEdge& edge, const FootprintEdge* points, std::int32_t count)
{
    for (std::int32_t i = 0; i < count; ++i)
        if (EdgeProjection(edge, points[i].point) < 0.0f) return false;
    return true;
}

float MinEdgeProjection(const FootprintEdge& edge, const FootprintEdge* points, std::int32_t* index,
                        std::int32_t count)
{
    float least = kNoEdgeProjection;
    for (std::int32_t i = 0; i < count; ++i) {
        const float d = EdgeProjection(edge, points[i].point);
        // Only a strictly lower value counts, so on ties index keeps the earliest point.
        if (d < least) {
            least = d;
            *index = i;
        }
    }
    return least;
}

bool FindSeparatingEdge(tCanSkate* actor, const FootprintEdge* own, std::int32_t n, const FootprintEdge* other,
                        std::int32_t m)
{
    SeparatingEdgeCache& cache = actor->GetSeparatingEdge();
    // The other's edges are tried first, so when both footprints offer a separating edge the cache
    // names the other's.
    for (std::int32_t i = 0; i < m; ++i) {
        if (AllPointsInFrontOfEdge(other[i], own, n)) {
            cache.edge = other[i];
            cache.index = n + i;
            return true;
        }
    }
    for (std::int32_t j = 0; j < n; ++j) {
        if (AllPointsInFrontOfEdge(own[j], other, m)) {
            cache.edge.point = own[j].point;
            // Negated so that, as with the other's outward edges in the first loop, the cached
            // normal faces away from the other footprint and toward the actor's.
            Vector4::Negate(&own[j].normal, &cache.edge.normal);
            cache.index = j;
            return true;
        }
    }
    return false;
}
