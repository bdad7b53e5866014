// Surface queries of the arena.
#include "cmn/ai/arena/ArenaSurfaces.h"

#include "cmn/ai/arena/RinkBoards.h"
#include "cmn/physics/MeshTree.h"
#include "cmn/physics/Shapes.h"

#include <algorithm>
#include <cmath>

namespace {

// One fixed buffer for the faces of a batch; the tree may write one face
// more than it is asked for.
constexpr std::int32_t kSurfaceFaceBuffer = 100;
constexpr std::int32_t kSurfaceBatch = kSurfaceFaceBuffer - 1;
// Heights are not compared: the box reaches over every wall.
constexpr float kSurfaceBoxHalfHeight = 1000000.0f;
constexpr float kSurfaceParallel = 1.0f / 65536.0f;

// The signed distance of (x, z) to the face's vertical plane.
float SurfacePlaneDistance(const Physics::MeshQuad& face, const ZK::Math::Vector3& p)
{
    const ZK::Math::Vector3& f = face.corners[0];
    return (p.z - f.z) * face.normal.z + (p.x - f.x) * face.normal.x;
}

// Every face the query hands out, batch by batch.
template <typename Query, typename Visit>
void VisitSurfaceFaces(Physics::MeshTree& mesh, const Query& query, const Visit& visit)
{
    std::int32_t faces[kSurfaceFaceBuffer];
    mesh.BeginQuery(0);
    for (std::int32_t n; (n = query(faces)) > 0;)
        for (std::int32_t i = 0; i < n; ++i) visit(mesh.GetQuad(faces[i]));
    mesh.EndQuery();
}

}  // namespace

bool QueryNearestSurface(SurfaceHit* out, const ZK::Math::Vector3& p, float r)
{
    out->distance = kNoSurfaceDistance;
    if (!g_boardsMesh) return false;
    Physics::BoxShape box;
    box.centre = {p.x, p.y, p.z, 1.0f};
    box.halfExtents = {r, kSurfaceBoxHalfHeight, r, 0.0f};
    bool found = false;
    VisitSurfaceFaces(
        *g_boardsMesh, [&](std::int32_t* faces) { return g_boardsMesh->QueryBox(box, faces, kSurfaceBatch); },
        [&](const Physics::MeshQuad& face) {
            const float t = SurfacePlaneDistance(face, p);
            if (t > out->distance) return;
            out->distance = t;
            out->normal = face.normal;
            out->point = {p.x - t * face.normal.x, p.y - t * face.normal.y, p.z - t * face.normal.z};
            if (t <= r) found = true;
        });
    return found;
}

bool QuerySurfaceAlongSegment(SurfaceHit* out, const ZK::Math::Vector3& a, const ZK::Math::Vector3& b, float r)
{
    out->distance = 1.0f;
    if (!g_boardsMesh) return false;
    const ZK::Math::Vector3 along{b.x - a.x, b.y - a.y, b.z - a.z};
    const Physics::MeshTree::Segment segment{a, along, r};
    bool result = false;
    VisitSurfaceFaces(
        *g_boardsMesh,
        [&](std::int32_t* faces) { return g_boardsMesh->QuerySegment(segment, faces, kSurfaceBatch); },
        [&](const Physics::MeshQuad& face) {
            const float d0 = SurfacePlaneDistance(face, a) - r, d1 = SurfacePlaneDistance(face, b) - r;
            if (d0 > 0.0f && d1 > 0.0f) return;
            result = true;
            float s = 0.0f;
            if (std::fabs(d1 - d0) > kSurfaceParallel) {
                s = -d0 / (d1 - d0);
                // Starting inside and going deeper: nothing to keep.
                if (s < 0.0f) return;
            }
            if (s > out->distance) return;
            out->normal = face.normal;
            out->endDistance = std::min(d0, d1);
            out->distance = s;
            out->point = {a.x + s * along.x, a.y + s * along.y, a.z + s * along.z};
        });
    return result;
}
