// Physics::MeshTree: static geometry made of flat faces, all triangles or all
// quads, in a two-way tree of axis-aligned boxes so that a query touches only
// the faces near it; the arena's boards and glass are one. As a shape it is
// built in world coordinates once and never moves. Faces and nodes live in
// the library allocator's memory, with a query stack of the mesh's own.
#pragma once

#include "cmn/physics/FixedArray.h"
#include "cmn/physics/MeshFace.h"
#include "cmn/physics/Shape.h"

#include <cstdint>

namespace Physics {

struct BoxShape;

class MeshTree final : public Shape {
public:
    enum FaceKind : std::int32_t {
        kMeshTriangles = 0,
        kMeshQuads = 1,
    };

    // A leaf holds one or two faces, an inner node two children: two 15-bit
    // indices in the word, the leaf bit above them.
    struct Node {
        Vector3 centre;
        Vector3 halfExtents;
        std::uint32_t word;
    };
    static constexpr std::uint32_t kLeafBit = 1u << 30;
    static constexpr std::uint32_t kNoFace = 0x7FFF;
    // Node indices must fit their 15-bit fields read as signed numbers.
    static constexpr std::int32_t kMaxFaces = 8192;

    // A segment swept by a radius: start, displacement and radius.
    struct Segment {
        Vector3 start;
        Vector3 displacement;
        float radius;
    };

    // Room for faceMaximum faces rounded up to even, and for enough nodes to
    // hold any tree over them (2 x faces - 1) or nodeCapacity when that is
    // more. No room at all when memory is short.
    MeshTree(FaceKind faceKind, std::int32_t faceMaximum, std::int32_t nodeCapacity);
    ~MeshTree() override;
    MeshTree(const MeshTree&) = delete;
    MeshTree& operator=(const MeshTree&) = delete;

    // Store a face of the mesh's kind with its normal while there is room.
    // Return the face count before the call: the new face's index, or the
    // maximum when the mesh is full and nothing was stored.
    std::int32_t AddQuad(const Vector3& c0, const Vector3& c1, const Vector3& c2, const Vector3& c3);
    std::int32_t AddTriangle(const Vector3& c0, const Vector3& c1, const Vector3& c2);

    // Builds the tree over all faces; once, after the last face.
    void Build();

    // Queries run one at a time: BeginQuery, then the query repeated until it
    // answers 0, each answer a batch of face indices, then EndQuery.
    void BeginQuery(std::int32_t root);
    // Faces whose nodes overlap the box. Writes up to n indices and one more
    // when the last leaf holds two faces, so out needs room for n + 1.
    std::int32_t QueryBox(const BoxShape& box, std::int32_t* out, std::int32_t n);
    // Faces near the thick segment in the x-z plane (heights are not
    // compared); out as for QueryBox.
    std::int32_t QuerySegment(const Segment& segment, std::int32_t* out, std::int32_t n);
    void EndQuery() {}

    // The largest half extent of the root, 0 before Build.
    float GetBoundingRadius() const override;

    FaceKind GetFaceKind() const { return faceKind_; }
    std::int32_t FaceCount() const { return faceCount_; }
    std::int32_t FaceMaximum() const { return faceMaximum_; }
    std::int32_t NodeCapacity() const { return nodeCapacity_; }
    std::int32_t NodeCount() const { return nextFreeNode_; }
    std::int32_t DeepestLevel() const { return deepestLevel_; }
    const MeshQuad& GetQuad(std::int32_t i) const { return quads_[i]; }
    const MeshTriangle& GetTriangle(std::int32_t i) const { return triangles_[i]; }
    const Node& GetNode(std::int32_t i) const { return nodes_[i]; }

private:
    struct Builder;

    const Vector3* CornersOf(std::int32_t face) const;
    std::int32_t CornerCount() const { return faceKind_ == kMeshQuads ? 4 : 3; }
    template <typename Passes>
    std::int32_t Query(std::int32_t* out, std::int32_t n, const Passes& passes);

    FaceKind faceKind_;
    Node* nodes_ = nullptr;
    MeshTriangle* triangles_ = nullptr;
    MeshQuad* quads_ = nullptr;
    std::int32_t faceMaximum_ = 0;
    std::int32_t faceCount_ = 0;
    std::int32_t nextFreeNode_ = 0;
    std::int32_t nodeCapacity_ = 0;
    std::int32_t deepestLevel_ = 0;
    FixedArray<std::uint16_t> queryStack_;
};

}  // namespace Physics
