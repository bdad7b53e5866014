// The bilinear chooser's points, triangles and edges.
#include "cmn/anim/BilinearChooser.h"

#include "cmn/anim/CountedArray.h"
#include "cmn/anim/Handle.h"

#include <initializer_list>

namespace Dravo {
namespace {

// Stream sizes of one element, given to ReadCountedArray: a point is 5 bytes for its handle plus
// two 4-byte coordinates, a triangle is three int32 indices and an edge is two.
constexpr std::uint32_t kBilinearPointBytes = 5 + 4 + 4;
constexpr std::uint32_t kBilinearTriangleBytes = 12;
constexpr std::uint32_t kBilinearEdgeBytes = 8;
// A point this close (squared) to the plane's data lies on it.
constexpr float kOnPointReach = 1.0000001e-6f;
// Nearer than this (squared) to a point takes the point alone.
constexpr float kNearPoint = 0.001f;
// A projection whose t is within these bounds of 0 or 1 takes that end's entry alone, with weight
// 1.
constexpr float kSegmentLowEnd = 0.001f;
constexpr float kSegmentHighEnd = 0.999f;
// A triangle whose det magnitude is at or below this is treated as flat and skipped, which keeps u
// / det and w / det finite.
constexpr float kFlatTriangle = 0.0001f;
// Starting values for the nearest searches. A point farther than this (squared) is never taken; if
// every point is, Choose falls back to point 0. An edge farther than the edge value is never
// taken, and Choose then returns null.
constexpr float kNearestPointStart = 1000000.0f;
constexpr float kNearestEdgeStart = 10000000.0f;

struct SegmentProjection {
    float t;
    float distance2;  // from the point to its projection
};

// Clamped to the segment; t = 0 for a segment of no length.
SegmentProjection ProjectOnSegment(float ax, float ay, float bx, float by, float px, float py)
{
    const float ex = bx - ax;
    const float ey = by - ay;
    const float dot = (px - ax) * ex + (py - ay) * ey;
    const float length2 = ex * ex + ey * ey;
    // The first test runs before the division, so a segment of no length (length2 = 0) gets t = 0
    // and never divides by zero. Example: A (0, 0), B (2, 0), P (1, 1) gives dot 2 and length2 4,
    // so t = 0.5 and distance2 = 1.
    const float t = dot <= 0.0f ? 0.0f : dot >= length2 ? 1.0f : dot / length2;
    const float qx = ax + t * ex - px;
    const float qy = ay + t * ey - py;
    return SegmentProjection{t, qx * qx + qy * qy};
}

// Int32 point indices, of which the low bytes are kept.
bool ReadPointIndices(DataStream& stream, std::initializer_list<std::uint8_t*> indices)
{
    for (std::uint8_t* index : indices) {
        std::int32_t value = 0;
        // On a failed read the function returns at once, and indices read before it stay written.
        // Only the low byte is kept, so a stored 260 becomes index 4.
        if (stream.ReadInt32(&value) != 4) return false;
        *index = static_cast<std::uint8_t>(value & 0xFF);
    }
    return true;
}

} // namespace

bool BilinearChooser::Read(DataStream& stream, Database& database)
{
    if (!ReadChooserBody(stream, database)) return false;
    // Points, triangles and edges are read in this order, and && stops at the first array that
    // fails.
    return ReadCountedArray(stream, points_, kBilinearPointBytes,
                            [&](Point& point) {
                                point.handle = ReadHandle(stream, database);
                                return stream.ReadFloat(&point.x) == 4 && stream.ReadFloat(&point.y) == 4;
                            }) &&
           ReadCountedArray(stream, triangles_, kBilinearTriangleBytes,
                            [&](Triangle& triangle) {
                                return ReadPointIndices(stream, {&triangle.a, &triangle.b, &triangle.c});
                            }) &&
           ReadCountedArray(stream, edges_, kBilinearEdgeBytes,
                            [&](Edge& edge) { return ReadPointIndices(stream, {&edge.a, &edge.b}); });
}

const BilinearChooser::Point& BilinearChooser::PointAt(std::uint8_t index) const
{
    // An index at or above the point count falls back to point 0.
    return *points_.At(index < points_.Count() ? index : 0);
}

AnimNodeRecord* BilinearChooser::ChooseAlong(const Point& a, const Point& b, float t) const
{
    if (t <= kSegmentLowEnd) return MakeOption(a.handle, 1.0f);
    if (t >= kSegmentHighEnd) return MakeOption(b.handle, 1.0f);
    AnimNodeRecord* head = nullptr;
    // Example: t = 0.25 gives A the weight 0.75 and B the weight 0.25, so the weights sum to 1.
    AddOption(head, MakeOption(a.handle, 1.0f - t));
    AddOption(head, MakeOption(b.handle, t));
    return head;
}

AnimNodeRecord* BilinearChooser::Choose() const
{
    const std::int32_t n = points_.Count();
    if (n == 0) return nullptr;
    const float px = InputFloat(0);
    const float py = InputFloat(1);
    // With one point, its entry is taken only under Always() or when the input lies within
    // kOnPointReach of it.
    if (n == 1) {
        const Point& only = *points_.At(0);
        const float dx = px - only.x;
        const float dy = py - only.y;
        return Always() || dx * dx + dy * dy <= kOnPointReach ? MakeOption(only.handle, 1.0f) : nullptr;
    }
    if (n == 2) {
        const Point& a = *points_.At(0);
        const Point& b = *points_.At(1);
        const SegmentProjection on = ProjectOnSegment(a.x, a.y, b.x, b.y, px, py);
        // Off the line in the segment's middle, the result is null unless Always() is set. Near
        // either end, that end is chosen whatever the distance.
        if (on.t > kSegmentLowEnd && on.t < kSegmentHighEnd && !Always() && on.distance2 > kOnPointReach)
            return nullptr;
        return ChooseAlong(a, b, on.t);
    }

    const Point* nearest = nullptr;
    float nearestDistance = kNearestPointStart;
    for (const Point& point : points_) {
        const float d2 = (px - point.x) * (px - point.x) + (py - point.y) * (py - point.y);
        if (d2 < nearestDistance) {
            nearestDistance = d2;
            nearest = &point;
        }
    }
    if (!nearest) nearest = points_.At(0);
    // Three shortcuts take the nearest point alone: blending is off, the input is within
    // kNearPoint (squared) of a point, or there are no edges.
    if (GetBlend() == 0 || nearestDistance < kNearPoint || edges_.Count() == 0)
        return MakeOption(nearest->handle, 1.0f);

    // Triangles are tried in stored order, and the first one that holds the point wins.
    for (const Triangle& triangle : triangles_) {
        const Point& a = PointAt(triangle.a);
        const Point& b = PointAt(triangle.b);
        const Point& c = PointAt(triangle.c);
        const float abx = b.x - a.x;
        const float aby = b.y - a.y;
        const float acx = c.x - a.x;
        const float acy = c.y - a.y;
        const float apx = px - a.x;
        const float apy = py - a.y;
        // (v) . perp(C - A), with perp(x, y) = (-y, x).
        const float det = abx * -acy + aby * acx;
        if (det <= kFlatTriangle && det >= -kFlatTriangle) continue;
        const float u = apx * -acy + apy * acx;
        const float w = apx * aby - apy * abx;
        // The sign tests accept either winding, and a point lying on a triangle's edge counts as
        // inside.
        const bool inside = det > 0.0f ? u >= 0.0f && det >= u && w >= 0.0f && det >= u + w
                                       : u <= 0.0f && det <= u && w <= 0.0f && det <= u + w;
        if (!inside) continue;
        AnimNodeRecord* head = nullptr;
        AddOption(head, MakeOption(a.handle, 1.0f - u / det - w / det));
        AddOption(head, MakeOption(b.handle, u / det));
        AddOption(head, MakeOption(c.handle, w / det));
        return head;
    }

    // The point is outside every triangle. Only Always() falls back to blending along the nearest
    // edge; otherwise nothing is chosen.
    if (!Always()) return nullptr;
    const Edge* nearestEdge = nullptr;
    SegmentProjection nearestOn{0.0f, kNearestEdgeStart};
    for (const Edge& edge : edges_) {
        const Point& a = PointAt(edge.a);
        const Point& b = PointAt(edge.b);
        const SegmentProjection on = ProjectOnSegment(a.x, a.y, b.x, b.y, px, py);
        if (on.distance2 < nearestOn.distance2) {
            nearestOn = on;
            nearestEdge = &edge;
        }
    }
    if (!nearestEdge) return nullptr;
    return ChooseAlong(PointAt(nearestEdge->a), PointAt(nearestEdge->b), nearestOn.t);
}

} // namespace Dravo
