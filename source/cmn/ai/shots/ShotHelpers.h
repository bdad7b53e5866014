// Small computations that the shooting, passing and goaltending code share:
// a shot's speed from the shooter's own motion with a random spread, the cap
// on a shot's lift, the net mouth and the sectors a goalie blocks, and a few
// headings towards the boards and the nets. Shot speeds are worked out in
// miles per hour and stored in quarter-inches per AI step.
#pragma once

#include "cmn/ai/math/Angle.h"
#include "cmn/core/math/Vector.h"

#include <cstdint>

class CAIObject;
class tCanSkate;
class tPlayer;

// 1 mile per hour is 70.4 quarter-inches a second, at 30 steps a second.
inline constexpr float kMphToStepSpeed = 2.3466666f;
// A sector beyond 0-7: none, or blocked.
inline constexpr std::int32_t kNoShotSector = 8;

// 0.9 + 0.1 x the shooter's speed along the launch heading over its team's
// base skating speed plus the speed-factor tuning value.
float ShotMotionFactor(const tPlayer* shooter);
// The speed of a shot of type 1, 2 or 3 (0 for any other type), spread by a
// draw to 75-125 % of the type's tuning speed and weighted by the shooter's
// motion; stored in the launch record and returned.
std::int32_t ComputeShotSpeed(std::int32_t type, const tPlayer* shooter);
// The type-2 speed spread to 50-100 %.
std::int32_t ComputeSlapShotSpeed(const tPlayer* shooter);
// The lift a shot along the heading may have: low enough to clear the glass,
// or only the boards (168 high) when it flies at the benches' side board
// within 1680 of centre ice.
float CapShotLift(float heading, float lift);
// In front of the goal line between the posts: -144 < x < 144, 0 <= z < 192.
bool IsInNetMouth(float x, float z);
// The sector of the point seen from the goalie, measured towards its own end
// (the point's z is negated for a goalie whose team attacks the negative
// end). Strict: kNoShotSector for sectors other than 0, 1, 2 and 7 and for a
// sector the goalie's record blocks.
std::int32_t GetShotSectorForGoalie(const ZK::Math::Vector3& point, const tCanSkate* goalie, bool strict);
// Mirrored (0, 7, 6, ..., 1) in the skills mini-game or for a player on the
// strong side; -1 and kNoShotSector stay.
std::int32_t MirrorSectorForSide(const tPlayer* player, std::int32_t sector);
// The heading from the actor to the far corner of its quarter of the rink.
float HeadingToFarCorner(const CAIObject* actor);
// The heading halfway between the direction to the actor's nearest board
// and the direction to the other; the other's position becomes the
// interaction point.
void HeadingBetween(CAngle* out, tCanSkate* actor, const CAIObject* other);
// From the puck to the side board on its side (X = its x, signed as the
// puck's x): (X - puck x, 6 - puck y, d - d / ((X - puck x) / (X - xTarget)
// + 1)) with d = zPoint - puck z.
void VectorToSideBoard(ZK::Math::Vector3* out, float xTarget, float zPoint);
// A shot that would enter the goalie's net between the posts is turned just
// wide of the near post; anything else is left as it is. Goalies only.
void DeflectShotWideOfPost(const CAIObject* goalie);
