// Closed forms of the puck's travel that the AI plans with: how far a puck
// sliding on the ice goes, how fast it must start and how long it takes,
// with the ice's drag d per step (c = -ln(1 - d)); and the lofted launch
// under the gravity tuning value g. Quarter-inches and AI steps.
#pragma once

#include "cmn/core/math/Vector.h"

// v0 (1 - e^(-c t)) / c.
float PuckTravelDistance(float v0, float t);
// c x / (1 - e^(-c t)).
float PuckSpeedForDistance(float x, float t);
// -ln(1 - c x / v0) / c; -1 for v0 <= 0 or when the puck stops first.
float PuckTimeForDistance(float v0, float x);

// Along the ice from `from` towards `to` at the speed; 0 when they share
// their ice point.
ZK::Math::Vector3 GroundVelocityTowards(const ZK::Math::Vector3& from, const ZK::Math::Vector3& to, float speed);
// The ground velocity plus the rise dy / t + g t / 2 that reaches `to` in t
// = ice distance / speed; false, with the rise cut to the cap, when it would
// exceed it. Without an ice distance or a speed there is no rise.
bool BallisticVelocity(ZK::Math::Vector3* out, const ZK::Math::Vector3& from, const ZK::Math::Vector3& to,
                       float speed, float cap);
// y0 + t (vy - g t / 2).
float BallisticHeight(float y0, float vy, float t);
