// The pieces the puck path predictor steps the puck with: one step against
// one boundary surface, the bounce off it, the fall and bounce on the ice,
// and the nudge that starts the next step clear of a surface.
#pragma once

#include "cmn/core/math/Vector.h"

class BoundarySurface;
struct SurfaceContact;

// One straight step of the puck. The velocity goes in as the step's end
// velocity and comes out as the velocity at the surface.
struct SurfaceStep {
    ZK::Math::Vector3 start;
    ZK::Math::Vector3 end;
    ZK::Math::Vector3 startVelocity;
    ZK::Math::Vector3* velocity;
    float time;  // AI steps
    SurfaceContact* contact;
};

// True when the step meets the surface at a fraction t in [0, 1] that the
// surface accepts; the velocity is then the start velocity moved to t and the
// contact holds the meeting point, the normal there, the velocity's normal
// and tangential parts and t x the step time.
bool CollideWithSurface(const BoundarySurface& surface, const SurfaceStep& step);
// The velocity off the boards: the tangent kept by the boards' tangential
// retention and the normal speed turned back by their restitution (AI
// tuning).
ZK::Math::Vector3 BounceVelocity(const SurfaceContact& contact);
// The puck's height after dt AI steps under the puck gravity (AI tuning),
// and its new vertical speed. It rests at height 6: a falling puck that gets
// there bounces up with 35 percent of its speed, which dies out below
// 0.00001.
float StepPuckHeight(float y, float* vy, float dt);
// v at length 1; a vector of squared length below 0.0001 counts as (1, 1, 1).
ZK::Math::Vector3 SafeUnit(const ZK::Math::Vector3& v);
// position += 0.1 x SafeUnit (direction).
void NudgeAlong(ZK::Math::Vector3* position, const ZK::Math::Vector3& direction);
