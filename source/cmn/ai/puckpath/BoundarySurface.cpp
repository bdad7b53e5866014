// The boundary surfaces of the puck's predicted path.
#include "cmn/ai/puckpath/BoundarySurface.h"

#include "cmn/ai/rink/RinkGeometry.h"

#include <cmath>

using ZK::Math::Vector3;

namespace {

// How far past a circle a step must end, and how far crossing points are
// pushed off it, so that the next step starts clear of the surface.
constexpr float kSurfaceMargin = 0.01f;
// The fraction of a step that misses a circle: never taken.
constexpr float kMissedCircleFraction = 10.0f;

// Signs with 0 counting as positive.
bool HasSameSign(float a, float b) { return (a >= 0.0f) == (b >= 0.0f); }

// Walls stand upright: their normals lie in the ice plane.
Vector3 UnitInIcePlane(float x, float z)
{
    const float length = std::sqrt(x * x + z * z);
    return {x / length, 0.0f, z / length};
}

float StepLength(const Vector3& a, const Vector3& b)
{
    const Vector3 d{b.x - a.x, b.y - a.y, b.z - a.z};
    return d.Length();
}

// The crossing of the step with the circle of radius r + 0.01 round the
// centre. A circle met from inside takes the exit of two crossings (the one
// farther along the step) and moves the point 0.01 inwards on each axis, one
// met from outside the entry and outwards; the point keeps the start's
// height.
float CrossStepWithCircle(const Vector3& centre, float r, const Vector3& start, const Vector3& end, bool fromInside,
                          Vector3* point)
{
    const Vector3 from{start.x - centre.x, 0.0f, start.z - centre.z};
    const Vector3 to{end.x - centre.x, 0.0f, end.z - centre.z};
    CircleCrossing first, second;
    const std::int32_t count = SegmentCircleCrossings(from, to, r + kSurfaceMargin, &first, &second);
    if (count == 0) {
        *point = {0.0f, 0.0f, 0.0f};
        return kMissedCircleFraction;
    }
    const CircleCrossing* taken = &first;
    if (count == 2) {
        const float dx = to.x - from.x, dz = to.z - from.z;
        const float along1 = first.point.x * dx + first.point.z * dz;
        const float along2 = second.point.x * dx + second.point.z * dz;
        if (fromInside ? along2 > along1 : along2 < along1) taken = &second;
    }
    // Inwards moves towards the centre, outwards away from it.
    const float push = fromInside ? -kSurfaceMargin : kSurfaceMargin;
    const float x = taken->point.x + (taken->point.x >= 0.0f ? push : -push);
    const float z = taken->point.z + (taken->point.z >= 0.0f ? push : -push);
    *point = {centre.x + x, start.y, centre.z + z};
    return StepLength(start, *point) / StepLength(start, end);
}

}  // namespace

bool BoundarySurface::Bounces(const SurfaceContact&) const { return true; }

bool NullSurface::Reaches(const Vector3&, const Vector3&) const { return false; }

bool NullSurface::Accepts(const Vector3&, const Vector3&) const { return false; }

Vector3 NullSurface::NormalAt(const Vector3&) const { return {1.0f, 0.0f, 0.0f}; }

float NullSurface::Intersect(const Vector3& start, const Vector3&, Vector3* point) const
{
    *point = start;
    return -1.0f;
}

bool EndPlane::Reaches(const Vector3&, const Vector3& end) const
{
    return planeZ_ > 0.0f ? end.z > planeZ_ : end.z < planeZ_;
}

bool EndPlane::Accepts(const Vector3& hit, const Vector3& velocity) const
{
    return xMin_ <= hit.x && hit.x <= xMax_ && HasSameSign(velocity.z, planeZ_);
}

Vector3 EndPlane::NormalAt(const Vector3&) const { return {0.0f, 0.0f, planeZ_ >= 0.0f ? -1.0f : 1.0f}; }

float EndPlane::Intersect(const Vector3& start, const Vector3& end, Vector3* point) const
{
    *point = start;
    if (end.z == start.z) return -1.0f;
    const float t = (planeZ_ - start.z) / (end.z - start.z);
    *point = {start.x + t * (end.x - start.x), start.y + t * (end.y - start.y), start.z + t * (end.z - start.z)};
    return t;
}

bool CrossingPlane::Reaches(const Vector3& start, const Vector3& end) const
{
    if (planeZ_ > 0.0f) return start.z <= planeZ_ && planeZ_ < end.z;
    return end.z < planeZ_ && planeZ_ <= start.z;
}

bool CornerArc::Reaches(const Vector3&, const Vector3& end) const
{
    const float dx = end.x - centre_.x, dz = end.z - centre_.z;
    const float reach = radius_ + kSurfaceMargin;
    return dx * dx + dz * dz > reach * reach;
}

bool CornerArc::Accepts(const Vector3& hit, const Vector3& velocity) const
{
    const float cx = centre_.x, cz = centre_.z;
    const bool beyondX = cx < 0.0f ? hit.x < cx + kSurfaceMargin : hit.x > cx - kSurfaceMargin;
    const bool beyondZ = cz < 0.0f ? hit.z < cz + kSurfaceMargin : hit.z > cz - kSurfaceMargin;
    if (!beyondX || !beyondZ) return false;
    // At either end of the arc the puck must move on towards the corner.
    if (std::fabs(hit.x - cx) < kSurfaceMargin) {
        if (!HasSameSign(velocity.x, cx)) return false;
    } else if (std::fabs(hit.z - cz) < kSurfaceMargin) {
        if (!HasSameSign(velocity.z, cz)) return false;
    }
    return velocity.Dot(NormalAt(hit)) < 0.0f;
}

Vector3 CornerArc::NormalAt(const Vector3& point) const
{
    return UnitInIcePlane(centre_.x - point.x, centre_.z - point.z);
}

bool CornerArc::Bounces(const SurfaceContact& contact) const
{
    return contact.normalSpeed >= 4.0f * std::fabs(contact.tangentSpeed);
}

float CornerArc::Intersect(const Vector3& start, const Vector3& end, Vector3* point) const
{
    return CrossStepWithCircle(centre_, radius_, start, end, true, point);
}

bool NetBack::Reaches(const Vector3&, const Vector3&) const { return true; }

bool NetBack::Accepts(const Vector3& hit, const Vector3& velocity) const
{
    const bool behind = centre_.z > 0.0f ? hit.z > centre_.z : hit.z < centre_.z;
    return behind && velocity.Dot(NormalAt(hit)) < 0.0f;
}

Vector3 NetBack::NormalAt(const Vector3& point) const
{
    return UnitInIcePlane(point.x - centre_.x, point.z - centre_.z);
}

float NetBack::Intersect(const Vector3& start, const Vector3& end, Vector3* point) const
{
    return CrossStepWithCircle(centre_, radius_, start, end, false, point);
}
