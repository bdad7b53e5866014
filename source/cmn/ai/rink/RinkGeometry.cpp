// Rink geometry helpers of the AI.
#include "cmn/ai/rink/RinkGeometry.h"

#include "cmn/ai/actors/CanSkate.h"
#include "cmn/ai/actors/Net.h"
#include "cmn/ai/bodies/Trajectory.h"
#include "cmn/ai/math/Angle.h"
#include "cmn/ai/math/ScalarMath.h"

#include <cmath>

using ZK::Math::Vector2;
using ZK::Math::Vector3;

namespace {

// 2^17 steps a turn, 2^14 steps an octant.
constexpr float kOctantStepsPerRadian = 20860.756f;

const Vector3& PositionOf(const CAIObject* actor) { return actor->GetBody()->GetPosition(); }

float FacingOf(const CAIObject* actor) { return actor->GetBody()->GetFacing().Value(); }

// Sectors run clockwise from +z: 0 +z, 1 +x+z, 2 +x, 3 +x-z, 4 -z, 5 -x-z, 6 -x, 7 -x+z. Example:
// (10, 3) gives 2 because 6 < 10, while (10, 6) fails both axis tests and lands on diagonal 1. The
// zero vector falls through to 5.
std::int32_t CompassSector8Of(std::int32_t dx, std::int32_t dz)
{
    const std::int32_t ax = dx < 0 ? -dx : dx;
    const std::int32_t az = dz < 0 ? -dz : dz;
    if (ax >= az && 2 * az < ax) return dx < 0 ? 6 : 2;
    if (az > ax && 2 * ax < az) return dz < 0 ? 4 : 0;
    if (dx <= 0) return dz <= 0 ? 5 : 7;
    return dz <= 0 ? 3 : 1;
}

std::int32_t CompassSector4Of(std::int32_t dx, std::int32_t dz)
{
    // Ties between the axes go to z: (5, 5) gives 0 and (5, -5) gives 2. The zero vector gives 2.
    if (dz <= 0) {
        if (-dz >= dx) return -dz < -dx ? 3 : 2;
        return 1;
    }
    if (dz < dx) return 1;
    if (dz < -dx) return 3;
    return 0;
}

}  // namespace

float DistanceSqXZ(const Vector3& a, const Vector3& b)
{
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

float DistanceSq2(const Vector2& a, const Vector2& b)
{
    const float dx = a.x - b.x, dz = a.y - b.y;
    return dx * dx + dz * dz;
}

float ActorDistanceSqToPoint2(const CAIObject* actor, const Vector2& p)
{
    const Vector3& at = PositionOf(actor);
    return DistanceSq2({at.x, at.z}, p);
}

float ActorDistanceSqToPointXZ(const CAIObject* actor, const Vector3& p)
{
    return DistanceSqXZ(PositionOf(actor), p);
}

float ActorDistanceSqXZ(const CAIObject* actor, const CAIObject* other)
{
    // Comparing the pointers first answers 0 for an actor with itself without reading any body.
    return actor == other ? 0.0f : DistanceSqXZ(PositionOf(actor), PositionOf(other));
}

float VectorLength2(const Vector2& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

Vector3 Lerp3(const Vector3& a, const Vector3& b, float t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

Vector3 StepTowardsClamped(const Vector3& from, const Vector3& to, float factor, float maxStep)
{
    // The min acts on the signed difference, so only positive steps are capped. From 0 to 100 with
    // factor 0.5 and maxStep 20 gives 80, while from 100 to 0 gives 50.
    return {to.x - MinF((to.x - from.x) * factor, maxStep), to.y - MinF((to.y - from.y) * factor, maxStep),
            to.z - MinF((to.z - from.z) * factor, maxStep)};
}

void PointAtHeadingFromActor(const CAIObject* actor, float d, float heading, Vector3* out)
{
    const Vector3& at = PositionOf(actor);
    out->x = at.x + d * std::sin(heading);
    out->z = at.z + d * std::cos(heading);
}

Vector2 PointAtHeadingFrom2(const Vector2& p, float d, float heading)
{
    return {p.x + d * std::sin(heading), p.y + d * std::cos(heading)};
}

Vector3 PointAtHeadingFrom3(const Vector3& p, float heading, float d)
{
    // This takes the heading before the distance, unlike PointAtHeadingFrom2.
    return {p.x + d * std::sin(heading), 0.0f, p.z + d * std::cos(heading)};
}

Vector3 PointAheadOfActor(const CAIObject* actor, float d)
{
    const Vector3& at = PositionOf(actor);
    const float facing = FacingOf(actor);
    return {at.x + d * std::sin(facing), at.y, at.z + d * std::cos(facing)};
}

Vector3 HeadingExtent(float heading, float a, float b)
{
    return {a * AbsF(std::sin(heading)), 0.0f, b * AbsF(std::cos(heading))};
}

// atan2 takes dx first, so heading 0 points along +z; a point straight along +x from a gives pi/2.
float HeadingTo(const Vector3& a, const Vector3& b) { return WrapAngle(std::atan2(b.x - a.x, b.z - a.z)); }

float HeadingFromActorTo(const CAIObject* actor, const Vector3& p) { return HeadingTo(PositionOf(actor), p); }

float HeadingFromActorToActor(const CAIObject* actor, const CAIObject* other)
{
    return actor == other ? kZeroAngle.Value() : HeadingTo(PositionOf(actor), PositionOf(other));
}

float RelativeHeadingTo(const CAIObject* actor, const Vector3& p)
{
    return WrapAngle(HeadingFromActorTo(actor, p) - FacingOf(actor));
}

float SectorToHeading(std::int32_t n) { return WrapAngle(static_cast<float>(n) * kAngle45Degrees.Value()); }

float SectorHeadingFromActor(const CAIObject* actor, std::int32_t n)
{
    return WrapAngle(SectorToHeading(n) + FacingOf(actor));
}

std::int32_t GetHeadingOctantRaw(float heading)
{
    // The 22.5-degree shift centres sector 0 on heading 0, and truncating the quotient picks the
    // sector. For example, 30 degrees gives 52.5 / 45, which is sector 1, and 200 degrees gives
    // 222.5 / 45, which is sector 4. The modulo and the n < 0 branch keep the result in 0-7.
    const float shifted = WrapAngle(kAngle22Point5Degrees.Value() + heading);
    const std::int32_t n = static_cast<std::int32_t>(shifted / kAngle45Degrees.Value()) % 8;
    return n < 0 ? n + 8 : n;
}

std::int32_t GetHeadingOctant(const tCanSkate* actor, float heading)
{
    const std::int32_t n = GetHeadingOctantRaw(heading);
    return actor->IsRoleOne() ? MirrorOctant(n) : n;
}

std::int32_t GetRecordHeadingOctant(float heading)
{
    const float shifted = WrapAngle(heading + kAngle22Point5Degrees.Value());
    // With 2^17 steps a turn, one sector is 2^14 steps, so the shift by 14 gives the sector and
    // the mask folds a full turn back to 0. Example: 90 degrees shifted to 112.5 is 40960 steps,
    // and 40960 >> 14 is 2.
    return (static_cast<std::int32_t>(shifted * kOctantStepsPerRadian) >> 14) & 7;
}

// 0 and 4 map to themselves, 1 to 7 and 2 to 6; the modulo turns 8 back into 0.
std::int32_t MirrorOctant(std::int32_t n) { return (8 - n) % 8; }

std::int32_t CompassSector8(std::int32_t x0, std::int32_t z0, std::int32_t x1, std::int32_t z1)
{
    return CompassSector8Of(x1 - x0, z1 - z0);
}

std::int32_t CompassSector8F(float x0, float z0, float x1, float z1)
{
    return CompassSector8(TruncToInt(x0), TruncToInt(z0), TruncToInt(x1), TruncToInt(z1));
}

std::int32_t CompassSector4(std::int32_t x0, std::int32_t z0, std::int32_t x1, std::int32_t z1)
{
    return CompassSector4Of(x1 - x0, z1 - z0);
}

std::int32_t CompassSector4F(float x0, float z0, float x1, float z1)
{
    return CompassSector4(TruncToInt(x0), TruncToInt(z0), TruncToInt(x1), TruncToInt(z1));
}

float DistanceOutsideRect(float x, float z, const RinkRect& rect)
{
    // Example: for a rect with x from -10 to 10 and z from -20 to 20, the point (15, 30)
    // overshoots by 5 and 10, so the result is 10.
    const float ex = x > rect.xMax ? x - rect.xMax : (x < rect.xMin ? rect.xMin - x : 0.0f);
    const float ez = z > rect.zMax ? z - rect.zMax : (z < rect.zMin ? rect.zMin - z : 0.0f);
    return ex > ez ? ex : ez;
}

bool IsInsideGrownRect(const Vector3& p, const RinkRect& rect, float g)
{
    return rect.xMin - g <= p.x && p.x <= rect.xMax + g && rect.zMin - g <= p.z && p.z <= rect.zMax + g;
}

std::int32_t SegmentCircleCrossings(const Vector3& a, const Vector3& b, float r, CircleCrossing* first,
                                    CircleCrossing* second)
{
    *first = {0, {}, 0.0f};
    *second = {0, {}, 0.0f};
    // Both records are cleared first, so a missing crossing reads valid 0. Solving |a + t(b -
    // a)|^2 = r^2 gives qa t^2 + qb t + qc = 0.
    const float dx = b.x - a.x, dz = b.z - a.z;
    const float qa = dx * dx + dz * dz;
    // A zero-length segment has no direction and yields no crossing.
    if (qa <= 0.0f) return 0;
    const float qb = 2.0f * (a.x * dx + a.z * dz);
    const float qc = a.x * a.x + a.z * a.z - r * r;
    const float discriminant = qb * qb - 4.0f * qa * qc;
    if (discriminant < 0.0f) return 0;
    const float root = std::sqrt(discriminant);
    // qa is positive here, so the first root is the smaller. A tangent segment gives two equal
    // roots, and both are stored when they lie in [0, 1]. Example: a (-20, 0), b (20, 0) and r 10
    // give t 0.25 and 0.75, at x = -10 and x = 10.
    const float ts[2] = {(-qb - root) / (2.0f * qa), (root - qb) / (2.0f * qa)};  // ascending
    CircleCrossing* slot = first;
    std::int32_t count = 0;
    for (float t : ts) {
        if (t < 0.0f || t > 1.0f) continue;
        *slot = {1, {a.x + t * dx, 0.0f, a.z + t * dz}, t};
        slot = second;
        ++count;
    }
    return count;
}

std::int32_t SegmentCircleCrossingsAt(const Vector3& a, const Vector3& b, const Vector3& centre, float r)
{
    CircleCrossing first, second;
    // Moving both ends by the centre puts the circle at the origin. Only the count is returned,
    // and the crossing records are dropped.
    const Vector3 from{a.x - centre.x, a.y - centre.y, a.z - centre.z};
    const Vector3 to{b.x - centre.x, b.y - centre.y, b.z - centre.z};
    return SegmentCircleCrossings(from, to, r, &first, &second);
}

Vector3 AdjustGoalMouthPoint(const tThinkingBiped* actor, float x, float tag, float z, float r2)
{
    const float depth = kGoalLineDepth - AbsF(z);
    // depth is the distance along z to the goal line on this side. The circle reaches the goal
    // line only when r2 is at least depth squared.
    if (AbsF(z) < kGoalLineDepth && r2 >= depth * depth) {
        const Vector3 point{x, 0.0f, z};
        const tNet* nets[2] = {actor->GetOwnNet(), actor->GetAttackedNet()};
        for (const tNet* net : nets) {
            if (net && ActorDistanceSqToPointXZ(net, point) < r2) {
                // The point moves sideways to where the circle of squared radius r2 about x = 0 on
                // the goal line meets this z. For example, z 4000, depth 176 and r2 160000 give x
                // = +-sqrt(129024), about 359. The break keeps it to one move, and missing nets
                // are skipped.
                x = SignF(x) * std::sqrt(r2 - depth * depth);
                break;
            }
        }
    }
    return {x, tag, z};
}
