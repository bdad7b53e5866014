// Steps of the puck's predicted path.
#include "cmn/ai/puckpath/PuckPathStep.h"

#include "cmn/ai/puckpath/BoundarySurface.h"
#include "cmn/ai/tuning/AITuning.h"

using ZK::Math::Vector3;

namespace {

// The height of a puck lying on the ice.
constexpr float kPuckRestingHeight = 6.0f;
// The share of the falling speed kept when the puck bounces off the ice.
constexpr float kIceBounceKeep = 0.35f;
constexpr float kDeadBounceSpeed = 0.00001f;
constexpr float kNudgeLength = 0.1f;

}  // namespace

bool CollideWithSurface(const BoundarySurface& surface, const SurfaceStep& step)
{
    // The cheap reach test comes first, so Intersect runs only for steps that can touch the
    // surface.
    if (!surface.Reaches(step.start, step.end)) return false;
    Vector3 hit;
    const float t = surface.Intersect(step.start, step.end, &hit);
    if (!surface.Accepts(hit, *step.velocity)) return false;
    // Rejects -1 for parallel steps and 10 for steps that miss a circle, so neither ever counts as
    // a hit.
    if (t > 1.0f || t < 0.0f) return false;
    Vector3& v = *step.velocity;
    const Vector3& v0 = step.startVelocity;
    // Moves the velocity linearly from the start value to the end value at t; with v0.z = 8, v.z =
    // 4 and t = 0.5 it gives z = 6.
    v = {v0.x + (v.x - v0.x) * t, v0.y + (v.y - v0.y) * t, v0.z + (v.z - v0.z) * t};
    const Vector3 n = surface.NormalAt(hit);
    SurfaceContact& contact = *step.contact;
    contact.point = hit;
    contact.normal = n;
    // Positive while the puck moves against the normal, that is, into the surface.
    contact.normalSpeed = -v.Dot(n);
    // v + n (normalSpeed) is v - (v . n) n: the velocity with its normal part removed.
    contact.tangent = {v.x + n.x * contact.normalSpeed, v.y + n.y * contact.normalSpeed,
                       v.z + n.z * contact.normalSpeed};
    contact.tangentSpeed = contact.tangent.Length();
    contact.time = t * step.time;
    return true;
}

Vector3 BounceVelocity(const SurfaceContact& contact)
{
    const float keep = g_aiTuning.boardsTangentialRetention;
    const float back = g_aiTuning.boardsRestitution * contact.normalSpeed;
    const Vector3& t = contact.tangent;
    const Vector3& n = contact.normal;
    // The normal speed comes back along the normal, away from the surface, scaled by restitution,
    // while the tangent is only scaled.
    return {keep * t.x + back * n.x, keep * t.y + back * n.y, keep * t.z + back * n.z};
}

float StepPuckHeight(float y, float* vy, float dt)
{
    const float g = g_aiTuning.gravity;
    // The height uses the speed from before the step, so it must be computed before vy is updated
    // below.
    const float height = y + *vy * dt - 0.5f * g * dt * dt;
    *vy -= g * dt;
    if (height > kPuckRestingHeight) return height;
    if (*vy < 0.0f) {
        *vy *= -kIceBounceKeep;
        if (*vy < kDeadBounceSpeed) *vy = 0.0f;
    }
    return kPuckRestingHeight;
}

Vector3 SafeUnit(const Vector3& v)
{
    // Swapping a near-zero vector for (1, 1, 1) keeps the division below from blowing up; that
    // case yields about (0.577, 0.577, 0.577).
    Vector3 u = v.LengthSquared() < 0.0001f ? Vector3{1.0f, 1.0f, 1.0f} : v;
    u.Scale(1.0f / u.Length());
    return u;
}

void NudgeAlong(Vector3* position, const Vector3& direction)
{
    const Vector3 u = SafeUnit(direction);
    *position += {kNudgeLength * u.x, kNudgeLength * u.y, kNudgeLength * u.z};
}
