// Measures of the ice for the AI: squared distances, headings from one
// position to another, points along a heading, compass sectors, distances
// outside rectangles, crossings of segments with circles, and the conversions
// between the AI's units (quarter-inches, AI steps of 1/30 s) and the physics
// library's (metres, seconds). Everything works in the ice plane (x across, z
// along the rink) and ignores height unless stated. Headings are wrapped
// atan2(dx, dz): 0 along +z, growing towards +x. An actor's position and
// facing are those of its body.
#pragma once

#include "cmn/core/math/Vector.h"

#include <cstdint>

class CAIObject;
class tCanSkate;
class tThinkingBiped;

// The blue lines lie this far from centre ice, the goal lines at z = +-4176
// and the end boards of the standard rink at z = +-4800.
inline constexpr float kBlueLineDepth = 1324.0f;
inline constexpr float kGoalLineDepth = 4176.0f;
inline constexpr float kRinkHalfLength = 4800.0f;

// A rectangle of the ice, in this order.
struct RinkRect {
    float xMin, zMax, xMax, zMin;
};

// One crossing of a segment with a circle.
struct CircleCrossing {
    std::int32_t valid;
    ZK::Math::Vector3 point;  // (x, 0, z)
    float t;                  // the fraction along the segment
};

// Two-float points are (x, z).
float DistanceSqXZ(const ZK::Math::Vector3& a, const ZK::Math::Vector3& b);
float DistanceSq2(const ZK::Math::Vector2& a, const ZK::Math::Vector2& b);
float ActorDistanceSqToPoint2(const CAIObject* actor, const ZK::Math::Vector2& p);
float ActorDistanceSqToPointXZ(const CAIObject* actor, const ZK::Math::Vector3& p);
// 0 for an actor with itself.
float ActorDistanceSqXZ(const CAIObject* actor, const CAIObject* other);
// sqrt(x^2 + y^2) of a two-float vector.
float VectorLength2(const ZK::Math::Vector2& v);
// The ice-plane cross product of (ax, az) and (bx, bz): positive when b lies
// counter-clockwise of a, seen with x to the right and z up.
inline float CrossXZ(float ax, float az, float bx, float bz) { return ax * bz - az * bx; }
// a + (b - a) t.
ZK::Math::Vector3 Lerp3(const ZK::Math::Vector3& a, const ZK::Math::Vector3& b, float t);
// Per component: to - min((to - from) factor, maxStep).
ZK::Math::Vector3 StepTowardsClamped(const ZK::Math::Vector3& from, const ZK::Math::Vector3& to, float factor,
                                     float maxStep);

// The point at distance d along the heading from the actor: out.x and out.z
// are set, out.y is left as it is.
void PointAtHeadingFromActor(const CAIObject* actor, float d, float heading, ZK::Math::Vector3* out);
ZK::Math::Vector2 PointAtHeadingFrom2(const ZK::Math::Vector2& p, float d, float heading);
// Height 0.
ZK::Math::Vector3 PointAtHeadingFrom3(const ZK::Math::Vector3& p, float heading, float d);
// d ahead along the actor's facing, at the actor's height.
ZK::Math::Vector3 PointAheadOfActor(const CAIObject* actor, float d);
// (a |sin h|, 0, b |cos h|).
ZK::Math::Vector3 HeadingExtent(float heading, float a, float b);

// Unit conversions.
inline float QuarterInchesToMetres(float x) { return x * 0.006350013f; }
inline float MetresToQuarterInches(float x) { return x * 157.48f; }
inline float StepsToSeconds(float x) { return x * 0.033333335f; }
inline float SecondsToSteps(float x) { return x * 30.0f; }
// Quarter-inches per step to metres per second, and back.
inline float StepSpeedToMetresPerSecond(float x) { return x * 0.1905004f; }
inline float MetresPerSecondToStepSpeed(float x) { return x * 5.2493334f; }

float HeadingTo(const ZK::Math::Vector3& a, const ZK::Math::Vector3& b);
float HeadingFromActorTo(const CAIObject* actor, const ZK::Math::Vector3& p);
// The default heading 0 for an actor with itself.
float HeadingFromActorToActor(const CAIObject* actor, const CAIObject* other);
// The heading to p seen from the actor's facing, wrapped.
float RelativeHeadingTo(const CAIObject* actor, const ZK::Math::Vector3& p);
// Sector n's heading (n x 45 degrees) added to the actor's facing.
float SectorHeadingFromActor(const CAIObject* actor, std::int32_t n);
float SectorToHeading(std::int32_t n);

// The 45-degree sector 0-7 of a heading, sector 0 centred on heading 0: the
// edges lie at odd multiples of 22.5 degrees.
std::int32_t GetHeadingOctantRaw(float heading);
// As the raw form, mirrored when the actor's IsRoleOne answers yes.
std::int32_t GetHeadingOctant(const tCanSkate* actor, float heading);
// The same sectors through a 17-bit angle.
std::int32_t GetRecordHeadingOctant(float heading);
// The sector seen from the other end of the rink: (8 - n) mod 8.
std::int32_t MirrorOctant(std::int32_t n);

// The compass sector of the direction from (x0, z0) to (x1, z1): 0 +z, 2 +x,
// 4 -z, 6 -x and the diagonals between; an axis counts only when its
// component is more than twice the other.
std::int32_t CompassSector8(std::int32_t x0, std::int32_t z0, std::int32_t x1, std::int32_t z1);
// The same after truncating the coordinates to integers.
std::int32_t CompassSector8F(float x0, float z0, float x1, float z1);
// The quadrant: 0 +z, 1 +x, 2 -z, 3 -x.
std::int32_t CompassSector4(std::int32_t x0, std::int32_t z0, std::int32_t x1, std::int32_t z1);
std::int32_t CompassSector4F(float x0, float z0, float x1, float z1);

// How far (x, z) lies outside the rectangle: the larger per-axis overshoot,
// 0 inside (bounds included).
float DistanceOutsideRect(float x, float z, const RinkRect& rect);
// Inside the rectangle grown by g on every side.
bool IsInsideGrownRect(const ZK::Math::Vector3& p, const RinkRect& rect, float g);
// The crossings of the segment a-b with the circle of radius r about the
// origin, in the ice plane: their count (0-2). The first record is the valid
// one when only one is, and the one of smaller t when both are.
std::int32_t SegmentCircleCrossings(const ZK::Math::Vector3& a, const ZK::Math::Vector3& b, float r,
                                    CircleCrossing* first, CircleCrossing* second);
// The count of crossings with the circle about the centre.
std::int32_t SegmentCircleCrossingsAt(const ZK::Math::Vector3& a, const ZK::Math::Vector3& b,
                                      const ZK::Math::Vector3& centre, float r);
// (x, tag, z), with x pushed sideways out to the circle of squared radius r2
// round the goal line when (x, z) lies in front of a goal line and within r2
// of either net of the actor.
ZK::Math::Vector3 AdjustGoalMouthPoint(const tThinkingBiped* actor, float x, float tag, float z, float r2);
