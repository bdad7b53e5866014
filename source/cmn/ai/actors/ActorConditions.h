// One-line conditions on actors that the skater, checking and tactics code
// share: who carries the puck, whether an actor is free for a new move, on
// which side of the rink it stands and whether it moves fast.
#pragma once

#include "cmn/core/math/Vector.h"

#include <cstdint>

class CAIObject;
class tCanSkate;
class tPlayer;

// The actor's slot is the puck's carrier slot; no with no puck.
bool IsPuckCarrier(const CAIObject* actor);
// No while the puck is loose; else whether the carrier plays for the actor's
// team.
bool IsSameTeamAsCarrier(const CAIObject* actor);
// The current state is none of 1, 4, 7, 8 and 10, the actor leads no pair,
// no line change is under way, and no freeze runs (except in state 5).
bool IsActorUnengaged(const tCanSkate* actor);
// The player has an idle pending action due, after its current animation's
// whole frames left, before the limit (a signed byte).
bool CanStartPendingActionBefore(const tPlayer* actor, std::int8_t limit);
// The sector of the point seen from the actor, turned by four.
std::int32_t GetOppositeSector(const tCanSkate* actor, const ZK::Math::Vector3& point);
// One of 10, 12, ..., 24 / 11, 13, ..., 25.
bool IsEvenCode(std::int32_t code);
bool IsOddCode(std::int32_t code);
// (x >= 0) differs from (role 1), inverted when the team attacks the
// negative end.
bool IsOnOwnSide(const tCanSkate* actor);
// The same with the sector of the actor's move target in place of x:
// sectors 3, 4 and 5 lie behind.
bool IsTargetOnOwnSide(const tCanSkate* actor);
// The body's speed over the tuning's speed scale is above its ratio.
bool IsAboveSpeedRatio(const CAIObject* actor);
// Deep in the end of the actor's own net: |x| within margin.x + 192, on that
// net's half (z = 0 counts as the positive half for the net), and 3888 -
// margin.z <= |z| <= 4192.
bool IsDeepInEndZone(const tCanSkate* actor, const ZK::Math::Vector3& margin);
// How fast the gap between the two shrinks: each one's velocity along the
// line from the actor to the other, the actor's minus the other's.
float GetClosingSpeed(const CAIObject* actor, const CAIObject* other);
