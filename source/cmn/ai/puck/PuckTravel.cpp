// The puck's travel formulas.
#include "cmn/ai/puck/PuckTravel.h"

#include "cmn/ai/bodies/PuckTrajectory.h"
#include "cmn/ai/queries/ActorQueries.h"
#include "cmn/ai/tuning/AITuning.h"

#include <cmath>

namespace {

// The drag exponent of a puck on the ice.
float PuckIceDragRate() { return -std::log(1.0f - GetIceFriction(0.0f)); }

}  // namespace

float PuckTravelDistance(float v0, float t)
{
    const float c = PuckIceDragRate();
    // Integrates the speed v0 e^(-c t) from 0 to t, so as t grows the distance nears v0 / c, the
    // farthest the puck can slide; with v0 = 10 and c = 0.1 that limit is 100.
    return v0 * (1.0f - std::exp(-c * t)) / c;
}

float PuckSpeedForDistance(float x, float t)
{
    const float c = PuckIceDragRate();
    // The distance formula solved for v0, so PuckTravelDistance of this speed and t gives back x.
    return c * x / (1.0f - std::exp(-c * t));
}

float PuckTimeForDistance(float v0, float x)
{
    if (v0 <= 0.0f) return -1.0f;
    const float c = PuckIceDragRate();
    const float left = 1.0f - c * x / v0;
    // left <= 0 means x is at or past v0 / c, which the puck never reaches; with v0 = 10, c = 0.1
    // and x = 50, left is 0.5 and the time is ln 2 / 0.1, about 6.93.
    if (left <= 0.0f) return -1.0f;
    return -std::log(left) / c;
}

ZK::Math::Vector3 GroundVelocityTowards(const ZK::Math::Vector3& from, const ZK::Math::Vector3& to, float speed)
{
    const float d = DistanceXZ(from, to);
    if (d <= 0.0f) return {};
    const float scale = speed / d;
    return {(to.x - from.x) * scale, 0.0f, (to.z - from.z) * scale};
}

bool BallisticVelocity(ZK::Math::Vector3* out, const ZK::Math::Vector3& from, const ZK::Math::Vector3& to,
                       float speed, float cap)
{
    *out = GroundVelocityTowards(from, to, speed);
    const float d = DistanceXZ(from, to);
    if (d <= 0.0f || speed == 0.0f) return true;
    const float t = d / speed;
    // With this rise BallisticHeight at t gives from.y + dy: the g t / 2 term cancels the gravity
    // drop over t.
    const float rise = (to.y - from.y) / t + g_aiTuning.gravity * t * 0.5f;
    if (rise > cap) {
        // A capped rise leaves the puck below to's height at time t.
        out->y = cap;
        return false;
    }
    out->y = rise;
    return true;
}

float BallisticHeight(float y0, float vy, float t) { return y0 + t * (vy - g_aiTuning.gravity * t * 0.5f); }
