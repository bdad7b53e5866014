// The box separating-axis tests and their contact normals.
#include "cmn/physics/BoxSAT.h"

#include "cmn/physics/Library.h"
#include "cmn/physics/PairCache.h"
#include "cmn/physics/Shapes.h"

#include <cmath>

namespace Physics {

namespace {

// The first six axes are the boxes' face normals: A's three, then B's three.
constexpr std::int32_t kFaceAxes = 6;
// 15 = 3 + 3 face axes + 9 edge cross products.
constexpr std::int32_t kAllAxes = 15;
// Cross products of nearly parallel edges give no direction to test.
constexpr float kParallelCrossSquared = 1e-6f;

// One candidate axis of a pair: the signed distance of B's centre from A's
// along it, and the sum of the two boxes' radii along it.
struct AxisProjection {
    bool usable;
    Vector4 axis;
    float distance;
    float reach;
};

Vector4 WorldAxis(std::int32_t i) { return {i == 0 ? 1.0f : 0.0f, i == 1 ? 1.0f : 0.0f, i == 2 ? 1.0f : 0.0f, 0.0f}; }

float BoxRadiusAlong(const OrientedBoxShape& box, const Vector4& axis)
{
    // The half extents projected onto the axis: a box with half extents (1, 2, 3) whose axis 0 is
    // the tested axis reaches 1 along it.
    return box.halfExtents.x * std::fabs(Dot3(box.Axis(0), axis)) +
           box.halfExtents.y * std::fabs(Dot3(box.Axis(1), axis)) + box.halfExtents.z * std::fabs(Dot3(box.Axis(2), axis));
}

// Axis k of two oriented boxes, unit length.
bool OrientedAxis(const OrientedBoxShape& a, const OrientedBoxShape& b, std::int32_t k, Vector4* axis)
{
    if (k < 3) {
        *axis = a.Axis(k);
        return true;
    }
    if (k < 6) {
        *axis = b.Axis(k - 3);
        return true;
    }
    // For k from 6 to 14, A's axis is (k - 6) / 3 and B's is (k - 6) % 3: k = 11 crosses A's axis
    // 1 with B's axis 2.
    const Vector4 cross = Cross(a.Axis((k - 6) / 3), b.Axis((k - 6) % 3));
    const float lengthSquared = Dot3(cross, cross);
    // For unit box axes, a squared length below 1e-6 means an angle sine below 1e-3; such an axis
    // is reported unusable and skipped.
    if (lengthSquared < kParallelCrossSquared) return false;
    *axis = Scale4(cross, 1.0f / std::sqrt(lengthSquared));
    return true;
}

AxisProjection ProjectOriented(const OrientedBoxShape& a, const OrientedBoxShape& b, std::int32_t k)
{
    AxisProjection p{};
    p.usable = OrientedAxis(a, b, k, &p.axis);
    if (!p.usable) return p;
    p.distance = Dot3(Sub4(b.WorldCentre(), a.WorldCentre()), p.axis);
    p.reach = BoxRadiusAlong(a, p.axis) + BoxRadiusAlong(b, p.axis);
    return p;
}

AxisProjection ProjectAligned(const BoxShape& a, const BoxShape& b, std::int32_t k)
{
    return {true, WorldAxis(k), Component(b.centre, k) - Component(a.centre, k),
            Component(a.halfExtents, k) + Component(b.halfExtents, k)};
}

// The order of the axes: the cached one first, when the entry holds a state.
std::int32_t FirstAxis(const PairCacheEntry& entry, std::int32_t axes)
{
    // Without a tested state, or with an axis outside the range, the test starts from axis 0.
    return entry.state != kPairUntested && entry.axis >= 0 && entry.axis < axes ? entry.axis : 0;
}

template <typename Project>
bool StaticSAT(PairCacheEntry& entry, std::int32_t axes, bool onlyFirst, const Project& project)
{
    entry.age = PairCache::kFreshAge;
    const std::int32_t first = FirstAxis(entry, axes);
    std::int32_t bestAxis = -1;
    float best = 0.0f;
    for (std::int32_t step = 0; step < axes; ++step) {
        // Axis 'first', then the others in increasing order.
        const std::int32_t k = step == 0 ? first : step <= first ? step - 1 : step;
        const AxisProjection p = project(k);
        if (p.usable) {
            // Negative separation is penetration depth; a separation of exactly 0 counts as
            // parting the boxes.
            const float separation = std::fabs(p.distance) - p.reach;
            if (separation >= 0.0f) {
                entry.axis = static_cast<std::int16_t>(k);
                entry.separation = separation;
                entry.state = kPairSeparated;
                return false;
            }
            // The largest, that is the least negative, separation is the shallowest penetration,
            // and that axis is kept.
            if (bestAxis < 0 || separation > best) {
                bestAxis = k;
                best = separation;
            }
        }
        // With onlyFirst, an overlap on the first axis is reported as an overlap of the boxes even
        // though an untested axis might part them.
        if (onlyFirst) break;
    }
    // When no axis was usable, the entry's axis and separation stay as they were.
    if (bestAxis >= 0) {
        entry.axis = static_cast<std::int16_t>(bestAxis);
        entry.separation = best;
    }
    entry.state = kPairOverlapping;
    return true;
}

template <typename Project>
bool SweptSAT(PairCacheEntry& entry, const Vector4& displacement, std::int32_t axes, bool onlyFirst,
              const Project& project)
{
    entry.age = PairCache::kFreshAge;
    const std::int32_t first = FirstAxis(entry, axes);
    // The entry names the cached axis unless a separating axis replaces it below.
    entry.axis = static_cast<std::int16_t>(first);
    for (std::int32_t step = 0; step < axes; ++step) {
        const std::int32_t k = step == 0 ? first : step <= first ? step - 1 : step;
        const bool cached = k == first;
        const AxisProjection p = project(k);
        if (p.usable) {
            const float g = p.distance, d = g + Dot3(displacement, p.axis), s = p.reach;
            // A sign change between start and end means the centres pass each other on this axis,
            // so it cannot part them; a distance of exactly 0 is not a crossing.
            if ((g < 0.0f && d > 0.0f) || (g > 0.0f && d < 0.0f)) {
                if (cached) entry.state = kPairPassing;
            } else if (std::fabs(g) >= s && std::fabs(d) >= s) {
                entry.axis = static_cast<std::int16_t>(k);
                entry.separation = 0.0f;
                entry.state = kPairSeparated;
                return false;
            } else if (std::fabs(g) >= s) {
                // Only the cached axis writes the state and separation; other axes can only end
                // the test as separated.
                if (cached) {
                    entry.state = kPairOverlapping;
                    entry.separation = std::fabs(d) - s;
                }
            } else if (cached) {
                entry.state = kPairPenetratingAtStart;
                entry.separation = std::fabs(g) - s;
            }
        }
        if (onlyFirst) break;
    }
    return true;
}

// The axis turned to point from A's centre towards B's.
void OrientTowards(Vector4* normal, const Vector4& fromA, const Vector4& toB)
{
    // The axis is flipped when it points away from B.
    if (Dot3(*normal, Sub4(toB, fromA)) < 0.0f) *normal = Negate4(*normal);
}

}  // namespace

bool BoxesOverlap(const BoxShape& a, const BoxShape& b)
{
    for (std::int32_t k = 0; k < 3; ++k) {
        const AxisProjection p = ProjectAligned(a, b, k);
        // Unlike StaticSAT, boxes exactly touching count as overlapping here.
        if (std::fabs(p.distance) > p.reach) return false;
    }
    return true;
}

bool AlignedBoxSAT(const BoxShape& a, const BoxShape& b, PairCacheEntry& entry, bool onlyCachedAxis)
{
    return StaticSAT(entry, 3, onlyCachedAxis, [&](std::int32_t k) { return ProjectAligned(a, b, k); });
}

bool AlignedBoxSweptSAT(const Vector4& displacement, const BoxShape& a, const BoxShape& b, PairCacheEntry& entry,
                        bool onlyCachedAxis)
{
    return SweptSAT(entry, displacement, 3, onlyCachedAxis, [&](std::int32_t k) { return ProjectAligned(a, b, k); });
}

bool OrientedBoxSAT(const OrientedBoxShape& a, const OrientedBoxShape& b, PairCacheEntry& entry)
{
    return StaticSAT(entry, kAllAxes, false, [&](std::int32_t k) { return ProjectOriented(a, b, k); });
}

bool OrientedBoxSweptSAT(const Vector4& displacement, const OrientedBoxShape& a, const OrientedBoxShape& b,
                         PairCacheEntry& entry)
{
    return SweptSAT(entry, displacement, kAllAxes, false, [&](std::int32_t k) { return ProjectOriented(a, b, k); });
}

bool OrientedBoxFaceSAT(const OrientedBoxShape& a, const OrientedBoxShape& b, PairCacheEntry& entry)
{
    return StaticSAT(entry, kFaceAxes, false, [&](std::int32_t k) { return ProjectOriented(a, b, k); });
}

bool OrientedBoxFaceSAT(const OrientedBoxShape& a, const OrientedBoxShape& b)
{
    CollisionWorld* world = GetCollisionWorld();
    PairCacheEntry* cached = world ? world->GetPairCache(&a, &b) : nullptr;
    // A local untested entry, so the test starts from axis 0 and its result is thrown away.
    PairCacheEntry scratch{0, 0, 0.0f, kPairUntested, -1, 0};
    return OrientedBoxFaceSAT(a, b, cached ? *cached : scratch);
}

bool OrientedBoxContactNormal(Vector4* normal, float* separation, const OrientedBoxShape& a,
                              const OrientedBoxShape& b, const PairCacheEntry& entry)
{
    // This also fails for a cross-product axis whose edges are nearly parallel.
    if (entry.axis < 0 || entry.axis >= kAllAxes || !OrientedAxis(a, b, entry.axis, normal)) return false;
    OrientTowards(normal, a.WorldCentre(), b.WorldCentre());
    *separation = entry.separation;
    return true;
}

bool AlignedBoxContactNormal(Vector4* normal, float* separation, const BoxShape& a, const BoxShape& b,
                             const PairCacheEntry& entry)
{
    // Aligned boxes use only the world axes 0 to 2.
    if (entry.axis < 0 || entry.axis >= 3) return false;
    *normal = WorldAxis(entry.axis);
    OrientTowards(normal, a.centre, b.centre);
    *separation = entry.separation;
    return true;
}

}  // namespace Physics
