// The mesh payload and its scaled copies.
#include "cmn/physics/game/MeshData.h"

#include "cmn/physics/game/CollisionAllocator.h"
#include "cmn/physics/game/ShapeMath.h"

#include <new>

using ZK::Math::Vector3;

// Builds mesh payloads in collision allocator memory. Create constructs the header in place and
// allocates each array, undoing everything if any nonempty array fails. CreateScaled fills a fresh
// payload from a source through a per-axis scale. Shapes share a payload through AddUse and
// ReleaseUse, and the last release runs Free, which returns each array and then the header block.
MeshData* MeshData::Create(int vertexCount, int faceCount, int planeCount, int indexCount)
{
    // Negative counts are refused before anything is allocated.
    if (vertexCount < 0 || faceCount < 0 || planeCount < 0 || indexCount < 0) return nullptr;
    void* block = CollisionAlloc(sizeof(MeshData), kCollisionNewName);
    if (!block) return nullptr;
    auto* data = new (block) MeshData();
    data->vertexCount = vertexCount;
    data->faceCount = faceCount;
    data->planeCount = planeCount;
    data->indexCount = indexCount;
    data->vertices = CollisionAllocArray<Vector3>(static_cast<std::size_t>(vertexCount));
    data->faces = CollisionAllocArray<CollisionFace>(static_cast<std::size_t>(faceCount));
    data->planes = CollisionAllocArray<Plane>(static_cast<std::size_t>(planeCount));
    data->indices = CollisionAllocArray<std::uint16_t>(static_cast<std::size_t>(indexCount));
    // A zero count may leave its array null without counting as a failure.
    if ((vertexCount && !data->vertices) || (faceCount && !data->faces) || (planeCount && !data->planes) ||
        (indexCount && !data->indices)) {
        data->Free();
        return nullptr;
    }
    return data;
}

MeshData* MeshData::CreateScaled(const MeshData& source, const Vector3& scale)
{
    MeshData* data = Create(source.vertexCount, source.faceCount, source.planeCount, source.indexCount);
    if (!data) return nullptr;
    for (int i = 0; i < source.vertexCount; ++i) data->vertices[i] = Mul3(source.vertices[i], scale);
    for (int i = 0; i < source.planeCount; ++i) {
        // With n (1, 0, 0) and d -3 the point is (3, 0, 0); at scale 2 it lands at (6, 0, 0).
        const Plane& plane = source.planes[i];
        // The plane's point nearest the origin, carried by the scale.
        const Vector3 point = Mul3(Scale3(plane.n, -plane.d / plane.n.LengthSquared()), scale);
        // For scale (2, 1, 1), the normal (0.6, 0.8, 0) becomes (0.3, 0.8, 0) before it is made
        // unit again.
        const Vector3 normal = Unit3({plane.n.x / scale.x, plane.n.y / scale.y, plane.n.z / scale.z});
        data->planes[i].Set(&point, &normal);
    }
    for (int i = 0; i < source.faceCount; ++i) {
        CollisionFace face = source.faces[i];
        // Bounds are rebuilt from the scaled corners by setting one and growing by the other, so a
        // negative scale axis still leaves min below max.
        face.bounds.SetPoint(Mul3(source.faces[i].bounds.min, scale));
        face.bounds.Grow(Mul3(source.faces[i].bounds.max, scale));
        data->faces[i] = face;
    }
    for (int i = 0; i < source.indexCount; ++i) data->indices[i] = source.indices[i];
    return data;
}

void MeshData::ReleaseUse()
{
    // A count at or below zero frees, so a payload never given AddUse is freed on its first
    // release.
    if (--useCount_ <= 0) Free();
}

void MeshData::Free()
{
    CollisionFree(vertices);
    CollisionFree(faces);
    CollisionFree(planes);
    CollisionFree(indices);
    this->~MeshData();
    CollisionFree(this);
}
