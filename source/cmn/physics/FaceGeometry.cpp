// Point, segment and inflation helpers of mesh faces.
#include "cmn/physics/FaceGeometry.h"

namespace Physics {

namespace {

template <int N>
bool PointInFace(const Vector3& point, const MeshFace<N>& face)
{
    // Example: for the square (0,0), (1,0), (1,1), (0,1) and the point (1.5, 0.5), the edge from
    // (1,0) gives 0.5. The edge from (1,1) gives (0.5, -0.5) . (-1, 0) = -0.5 < 0, so the point is
    // outside.
    for (int i = 0; i < N; ++i) {
        const Vector3& from = face.corners[i];
        const Vector3& to = face.corners[(i + 1) % N];
        if (Dot3(Sub3(point, from), Sub3(to, from)) < 0.0f) return false;
    }
    return true;
}

// The fraction of the displacement at which the segment crosses the face's
// plane; false when it runs parallel to it.
template <int N>
bool PlaneCrossing(const MeshFace<N>& face, const Vector3& start, const Vector3& displacement, float* t)
{
    const float along = Dot3(displacement, face.normal);
    // Only an exactly zero normal component counts as parallel.
    if (along == 0.0f) return false;
    *t = Dot3(Sub3(face.corners[0], start), face.normal) / along;
    return true;
}

template <int N>
bool SegmentEndsHitFace(Vector3* point, const Vector3& start, const Vector3& end, const MeshFace<N>& face)
{
    const Vector3 displacement = Sub3(end, start);
    float t;
    if (!PlaneCrossing(face, start, displacement, &t) || t < 0.0f || t > 1.0f) return false;
    *point = MulAdd3(start, t, displacement);
    return PointInFace(*point, face);
}

template <int N>
void InflateFace(MeshFace<N>* out, const MeshFace<N>& face, const Vector3& direction, float r)
{
    Vector3 sum{0.0f, 0.0f, 0.0f};
    for (const Vector3& c : face.corners) sum = Add3(sum, c);
    // Each corner is weighted 1/N, for quads and for triangles.
    const Vector3 centroid = Scale3(sum, N == 4 ? 0.25f : 0.33333334f);
    const Vector3 lift = Scale3(direction, r);
    for (int i = 0; i < N; ++i) {
        const Vector3 arm = Sub3(face.corners[i], centroid);
        const float length = Length3(arm);
        // A corner at the centroid has no outward direction: it is only lifted.
        const Vector3 grown = length > 0.0f ? Scale3(arm, (r + length) / length) : arm;
        out->corners[i] = Add3(Add3(centroid, grown), lift);
    }
    // direction is stored as given, so the output normal is unit length only when direction is.
    out->normal = direction;
}

}  // namespace

bool PointInQuad(const Vector3& point, const MeshQuad& quad) { return PointInFace(point, quad); }

bool PointInTriangle(const Vector3& point, const MeshTriangle& triangle) { return PointInFace(point, triangle); }

bool SegmentHitsQuad(const MeshQuad& quad, const Vector3& start, const Vector3& displacement, float* t)
{
    if (!PlaneCrossing(quad, start, displacement, t) || *t < 0.0f || *t > 1.0f) return false;
    return PointInQuad(MulAdd3(start, *t, displacement), quad);
}

bool SegmentHitsTriangle(Vector3* point, const Vector3& start, const Vector3& end, const MeshTriangle& triangle)
{
    return SegmentEndsHitFace(point, start, end, triangle);
}

bool SegmentEndsHitQuad(Vector3* point, const Vector3& start, const Vector3& end, const MeshQuad& quad)
{
    return SegmentEndsHitFace(point, start, end, quad);
}

void InflateTriangle(MeshTriangle* out, const MeshTriangle& face, const Vector3& direction, float r)
{
    InflateFace(out, face, direction, r);
}

void InflateQuad(MeshQuad* out, const MeshQuad& face, const Vector3& direction, float r)
{
    InflateFace(out, face, direction, r);
}

}  // namespace Physics
