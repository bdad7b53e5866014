// The geometric questions the skater code asks many times a frame: which net
// is near a point, whether two paths cross on the ice, whether a point stands
// between two others, whether two actors touch during the step, whether two
// convex footprints are apart (and along which edge), and how two actors
// pressing into each other share out their velocity. Positions are rink
// coordinates in quarter-inches; "ice plane" means x and z only.
#pragma once

#include "cmn/ai/geometry/FootprintEdge.h"
#include "cmn/core/math/Vector.h"

#include <cstdint>

class CAIObject;
class tCanSkate;
class tNet;
class tThinkingBiped;

// The radius of an actor's sphere in TestActorsSweptContact.
inline constexpr float kActorContactRadius = 90.0f;
// What MinEdgeProjection starts from and answers over no points.
inline constexpr float kNoEdgeProjection = 1000000.0f;

// Net 1 when it is nearer than net 0 and within the radius, else net 0 when
// that is within the radius, else null; equal distances go to net 0.
tNet* GetNearNet(const ZK::Math::Vector3& point, float radius);
// Whether segment a1-a2 crosses b1-b2 in the ice plane. Touching counts, and
// so do collinear segments, overlapping or not.
bool SegmentsIntersectXZ(const ZK::Math::Vector3& a1, const ZK::Math::Vector3& a2, const ZK::Math::Vector3& b1,
                         const ZK::Math::Vector3& b2);
// In three dimensions: c lies inside the ellipse with foci a and b whose
// distance sum is 1.3 |a - b|, and a and b lie on opposite sides of c; true
// at once when c is within 0.0001 of both.
bool IsBetweenPoints(const ZK::Math::Vector3& a, const ZK::Math::Vector3& b, const ZK::Math::Vector3& c);
// Two spheres moving from their start to their end centres touch during the
// step (the physics library's swept test); the fractions of the step at
// which contact begins and ends go to entry and exit when given.
bool SweptSpheresMeet(const ZK::Math::Vector3& startA, const ZK::Math::Vector3& endA, float radiusA,
                      const ZK::Math::Vector3& startB, const ZK::Math::Vector3& endB, float radiusB, float* entry,
                      float* exit);
// Each actor as a sphere of radius 90 moving from its body position to the
// target point of its action record.
bool TestActorsSweptContact(const tThinkingBiped* a, const tThinkingBiped* b, float* entry, float* exit);
// Only when a moves into b (or into a wall or net, b null) along the normal
// faster than b moves away: both leave with one common normal speed, their
// tangential parts scaled by k and their vertical parts dropped. a's share
// of the common speed is by the two actors' speeds (a standing a takes b's).
void ResolveActorPairVelocity(CAIObject* a, CAIObject* b, const ZK::Math::Vector3& normal, float k);

// Every point p has (p - edge point) . normal >= 0 in the ice plane.
bool AllPointsInFrontOfEdge(const FootprintEdge& edge, const FootprintEdge* points, std::int32_t count);
// The smallest (p - edge point) . normal over the points, from 1,000,000;
// *index becomes the index of each point that lowers the minimum, so it is
// left as it was when none is below 1,000,000.
float MinEdgeProjection(const FootprintEdge& edge, const FootprintEdge* points, std::int32_t* index,
                        std::int32_t count);
// Whether the actor's footprint (own, n edges) and the other one (m edges)
// are apart. The first of the other's edges with all own points in front is
// cached as it is with index n + i; failing that the first own edge j with
// all the other's points in front is cached with its normal negated and
// index j. When they overlap the cache keeps the edge of the last call that
// found one: the caller pushes the actor out along it.
bool FindSeparatingEdge(tCanSkate* actor, const FootprintEdge* own, std::int32_t n, const FootprintEdge* other,
                        std::int32_t m);
