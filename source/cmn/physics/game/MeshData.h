// MeshData: the payload of a mesh shape, its vertices, faces (each a convex
// polygon with the plane it lies in and one plane per edge) and planes, in
// the collision allocator's memory. The shapes that share a payload count
// their uses; the last one to let go frees it.
#pragma once

#include "cmn/core/math/Plane.h"
#include "cmn/physics/game/BoundingBox.h"

#include <cstdint>

struct SurfaceMaterial;

// A face's vertex indices (into the vertices) and edge-plane indices (into
// the planes) lie in the payload's index array from their starts, one per
// edge; edge i runs from vertex i to vertex i + 1, the last back to the first.
struct CollisionFace {
    BoundingBox bounds;
    const SurfaceMaterial* material;
    std::int32_t vertexStart;
    std::int32_t edgePlaneStart;
    std::int16_t plane;      // the face's own plane
    std::int16_t edgeCount;
};

class MeshData {
public:
    // Every array allocated, the faces cleared; null when memory runs out.
    static MeshData* Create(int vertexCount, int faceCount, int planeCount, int indexCount);
    // A payload of its own for a non-uniform scale: vertices and face
    // bounds scaled per axis, plane normals divided by the scale and made
    // unit again, each plane through its scaled point; null when memory
    // runs out.
    static MeshData* CreateScaled(const MeshData& source, const ZK::Math::Vector3& scale);

    void AddUse() { ++useCount_; }
    // Frees the payload when the count reaches 0.
    void ReleaseUse();

    ZK::Math::Vector3* vertices = nullptr;
    CollisionFace* faces = nullptr;
    Plane* planes = nullptr;
    std::uint16_t* indices = nullptr;
    int vertexCount = 0;
    int faceCount = 0;
    int planeCount = 0;
    int indexCount = 0;

private:
    MeshData() = default;
    ~MeshData() = default;
    void Free();

    int useCount_ = 0;
};
