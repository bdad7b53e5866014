// The face mesh, the build of its box tree and the box and segment queries.
#include "cmn/physics/MeshTree.h"

#include "cmn/physics/Shapes.h"

#include <cassert>
#include <cmath>

namespace Physics {

namespace {

// Bound's ranges start inverted at plus and minus this value and shrink to the corners' extremes.
constexpr float kMeshBoundsStart = 1000000.0f;
// A face lying flat in an axis plane still gets a box 0.002 thick on that axis.
constexpr float kMinHalfExtent = 0.001f;
// How far QuerySegment lets a node's gap exceed the allowed distance and still pass it.
constexpr float kSegmentSlack = 0.001f;

template <typename Face>
Face* AllocateFaces(std::int32_t count)
{
    return static_cast<Face*>(PhysicsAlloc(sizeof(Face) * static_cast<std::size_t>(count)));
}

template <typename Face>
void StoreFace(Face& face, const Vector3 (&corners)[Face::kCorners])
{
    // The normal comes from the first three corners only, so a quad's fourth corner does not
    // affect it.
    for (int i = 0; i < Face::kCorners; ++i) face.corners[i] = corners[i];
    const Vector3 e0 = Sub3(corners[1], corners[0]);
    const Vector3 e1 = Sub3(corners[2], corners[1]);
    Vector3 n;
    ZK::Math::Vector3::Cross3(&e0, &e1, &n);
    ZK::Math::Vector3::Normalize(&n, &face.normal);
}

float Axis3(const Vector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

}  // namespace

MeshTree::MeshTree(FaceKind faceKind, std::int32_t faceMaximum, std::int32_t nodeCapacity)
    : Shape(kShapeMesh), faceKind_(faceKind)
{
    assert(faceMaximum >= 0 && faceMaximum <= kMaxFaces);
    // Rounds up to even: 5 becomes 6 and 0 stays 0; for 6 faces at least 11 nodes are allotted.
    const std::int32_t faces = (faceMaximum + 1) & ~1;
    // A tree whose leaves hold at least one face each has at most 2 x faces - 1
    // nodes, so the build never runs out of them.
    const std::int32_t enough = faces > 0 ? 2 * faces - 1 : 1;
    const std::int32_t nodes = nodeCapacity > enough ? nodeCapacity : enough;
    nodes_ = static_cast<Node*>(PhysicsAlloc(sizeof(Node) * static_cast<std::size_t>(nodes)));
    if (faceKind == kMeshQuads)
        quads_ = AllocateFaces<MeshQuad>(faces);
    else
        triangles_ = AllocateFaces<MeshTriangle>(faces);
    // Every node is pushed at most once per query, so the stack never overflows.
    if (!nodes_ || !(quads_ || triangles_) || !queryStack_.Init(nodes)) return;
    // Reached only when every buffer exists; otherwise faceMaximum_ and nodeCapacity_ stay 0, so
    // every Add call is refused with 0 and Build makes nothing.
    faceMaximum_ = faces;
    nodeCapacity_ = nodes;
}

MeshTree::~MeshTree()
{
    queryStack_.Release();
    PhysicsFree(quads_);
    PhysicsFree(triangles_);
    PhysicsFree(nodes_);
}

std::int32_t MeshTree::AddQuad(const Vector3& c0, const Vector3& c1, const Vector3& c2, const Vector3& c3)
{
    // Checking against the rounded-up maximum keeps faceCount_ inside the face buffer; a call for
    // the other face kind is refused the same way.
    if (faceKind_ != kMeshQuads || faceCount_ >= faceMaximum_) return faceMaximum_;
    StoreFace(quads_[faceCount_], {c0, c1, c2, c3});
    return faceCount_++;
}

std::int32_t MeshTree::AddTriangle(const Vector3& c0, const Vector3& c1, const Vector3& c2)
{
    if (faceKind_ != kMeshTriangles || faceCount_ >= faceMaximum_) return faceMaximum_;
    StoreFace(triangles_[faceCount_], {c0, c1, c2});
    return faceCount_++;
}

const Vector3* MeshTree::CornersOf(std::int32_t face) const
{
    return faceKind_ == kMeshQuads ? quads_[face].corners : triangles_[face].corners;
}

// The build over a list of face indices that each node's split partitions in
// place, keeping the order of the faces on each side.
struct MeshTree::Builder {
    MeshTree& mesh;
    std::int32_t* faces;
    std::int32_t* scratch;

    Vector3 Centroid(std::int32_t face) const
    {
        const Vector3* c = mesh.CornersOf(face);
        Vector3 sum{0.0f, 0.0f, 0.0f};
        for (std::int32_t i = 0; i < mesh.CornerCount(); ++i) sum = Add3(sum, c[i]);
        return Scale3(sum, mesh.CornerCount() == 4 ? 0.25f : 0.33333334f);
    }

    void Bound(Node& node, const std::int32_t* list, std::int32_t n) const
    {
        float lo[3] = {kMeshBoundsStart, kMeshBoundsStart, kMeshBoundsStart};
        float hi[3] = {-kMeshBoundsStart, -kMeshBoundsStart, -kMeshBoundsStart};
        for (std::int32_t f = 0; f < n; ++f) {
            const Vector3* c = mesh.CornersOf(list[f]);
            for (std::int32_t i = 0; i < mesh.CornerCount(); ++i) {
                for (int axis = 0; axis < 3; ++axis) {
                    const float v = Axis3(c[i], axis);
                    if (v < lo[axis]) lo[axis] = v;
                    if (v > hi[axis]) hi[axis] = v;
                }
            }
        }
        float centre[3], half[3];
        for (int axis = 0; axis < 3; ++axis) {
            centre[axis] = (lo[axis] + hi[axis]) / 2.0f;
            // For corners whose y are all 0, as on a floor quad, half y is raised from 0 to 0.001.
            half[axis] = std::fabs(hi[axis] - lo[axis]) / 2.0f;
            if (half[axis] < kMinHalfExtent) half[axis] = kMinHalfExtent;
        }
        node.centre = {centre[0], centre[1], centre[2]};
        node.halfExtents = {half[0], half[1], half[2]};
    }

    // Faces whose centroid lies below the mean along the axis first; the size
    // of the first part, which is 0 or n when the axis does not split.
    std::int32_t Partition(std::int32_t* list, std::int32_t n, int axis) const
    {
        float mean = 0.0f;
        // For centroids at x = 0, 1, 2 and 10 the mean is 3.25, so three faces go first and one
        // after.
        for (std::int32_t f = 0; f < n; ++f) mean += Axis3(Centroid(list[f]), axis);
        mean /= static_cast<float>(n);
        std::int32_t below = 0, above = 0;
        for (std::int32_t f = 0; f < n; ++f) {
            // below never overtakes f, so the faces below the mean are compacted in place while
            // the rest wait in scratch and are copied back behind them, each group in its old
            // order.
            if (Axis3(Centroid(list[f]), axis) < mean)
                list[below++] = list[f];
            else
                scratch[above++] = list[f];
        }
        for (std::int32_t f = 0; f < above; ++f) list[below + f] = scratch[f];
        return below;
    }

    // Tries the axes from the widest; faces whose centroids coincide on all of
    // them are split into their halves by position in the list.
    std::int32_t Split(const Node& node, std::int32_t* list, std::int32_t n) const
    {
        int order[3] = {0, 1, 2};
        // An insertion sort of the axes by half extent, widest first: half extents (2, 5, 1) give
        // the order 1, 0, 2.
        for (int i = 1; i < 3; ++i)
            for (int j = i; j > 0 && Axis3(node.halfExtents, order[j]) > Axis3(node.halfExtents, order[j - 1]); --j) {
                const int t = order[j];
                order[j] = order[j - 1];
                order[j - 1] = t;
            }
        for (const int axis : order) {
            const std::int32_t first = Partition(list, n, axis);
            if (first > 0 && first < n) return first;
        }
        // Reached only when no axis splits; Partition then moves every face to one side in order,
        // so the halves are taken by position.
        return n / 2;
    }

    void BuildNode(std::int32_t k, std::int32_t* list, std::int32_t n, std::int32_t depth)
    {
        if (depth > mesh.deepestLevel_) mesh.deepestLevel_ = depth;
        Node& node = mesh.nodes_[k];
        Bound(node, list, n);
        // One or two faces make a leaf; with one, the second field holds kNoFace. No call gets 0
        // faces, since for n >= 3 Split leaves at least one face on each side.
        if (n < 3) {
            const std::uint32_t second = n == 2 ? static_cast<std::uint32_t>(list[1]) : kNoFace;
            node.word = kLeafBit | static_cast<std::uint32_t>(list[0]) | second << 15;
            return;
        }
        const std::int32_t first = Split(node, list, n);
        // Children are taken as a consecutive pair from the next free node; the root is node 0, so
        // Build starts the count at 1.
        const std::int32_t child = mesh.nextFreeNode_;
        assert(child + 1 < mesh.nodeCapacity_);
        mesh.nextFreeNode_ += 2;
        // An inner node's word holds the first child's index in the low 15 bits and the second's
        // above it, with the leaf bit clear.
        node.word = static_cast<std::uint32_t>(child) | static_cast<std::uint32_t>(child + 1) << 15;
        BuildNode(child, list, first, depth + 1);
        BuildNode(child + 1, list + first, n - first, depth + 1);
    }
};

void MeshTree::Build()
{
    nextFreeNode_ = 0;
    deepestLevel_ = 0;
    // An empty mesh leaves 0 nodes, so BeginQuery pushes nothing and GetBoundingRadius answers 0.
    if (faceCount_ == 0) return;
    std::int32_t* faces = new std::int32_t[static_cast<std::size_t>(faceCount_)];
    std::int32_t* scratch = new std::int32_t[static_cast<std::size_t>(faceCount_)];
    // The builder reorders this list of indices, never the faces, so the indices queries return
    // are the ones AddQuad and AddTriangle gave out.
    for (std::int32_t i = 0; i < faceCount_; ++i) faces[i] = i;
    nextFreeNode_ = 1;
    Builder{*this, faces, scratch}.BuildNode(0, faces, faceCount_, 0);
    delete[] scratch;
    delete[] faces;
}

void MeshTree::BeginQuery(std::int32_t root)
{
    queryStack_.Clear();
    // A root outside the built nodes leaves the stack empty, so the query's first answer is 0.
    if (root >= 0 && root < nextFreeNode_) queryStack_.Push(static_cast<std::uint16_t>(root));
}

template <typename Passes>
std::int32_t MeshTree::Query(std::int32_t* out, std::int32_t n, const Passes& passes)
{
    std::int32_t written = 0;
    // Stopping at n leaves the unvisited nodes on the stack, so the next call of the same query
    // carries on where this one stopped.
    while (written < n && !queryStack_.IsEmpty()) {
        const Node& node = nodes_[queryStack_.Pop()];
        if (!passes(node)) continue;
        const std::uint32_t first = node.word & 0x7FFF, second = node.word >> 15 & 0x7FFF;
        if (node.word & kLeafBit) {
            out[written++] = static_cast<std::int32_t>(first);
            if (second != kNoFace) out[written++] = static_cast<std::int32_t>(second);
        } else {
            // The first child is visited next.
            queryStack_.Push(static_cast<std::uint16_t>(second));
            queryStack_.Push(static_cast<std::uint16_t>(first));
        }
    }
    return written;
}

std::int32_t MeshTree::QueryBox(const BoxShape& box, std::int32_t* out, std::int32_t n)
{
    const Vector3 centre = ToVector3(box.centre), half = ToVector3(box.halfExtents);
    return Query(out, n, [&](const Node& node) {
        for (int axis = 0; axis < 3; ++axis) {
            // Boxes overlap when, on every axis, their centres are no further apart than the sum
            // of their half extents: centres 5 apart with half extents 2 and 2 fail, 3 and 2 pass.
            if (std::fabs(Axis3(node.centre, axis) - Axis3(centre, axis)) >
                Axis3(node.halfExtents, axis) + Axis3(half, axis))
                return false;
        }
        return true;
    });
}

std::int32_t MeshTree::QuerySegment(const Segment& segment, std::int32_t* out, std::int32_t n)
{
    const Vector3& d = segment.displacement;
    const Vector3 middle = MulAdd3(segment.start, 0.5f, d);
    // Half extents of the segment's box in x and z, widened by the radius.
    const float halfX = std::fabs(d.x) / 2.0f + segment.radius, halfZ = std::fabs(d.z) / 2.0f + segment.radius;
    const float length = Length3(d);
    // A zero-length segment has no direction; then only the two box tests apply.
    const Vector3 u = length > 0.0f ? Scale3(d, 1.0f / length) : Vector3{0.0f, 0.0f, 0.0f};
    return Query(out, n, [&](const Node& node) {
        // A node passes when its box comes within the slack of the segment's widened box in x and
        // z and, for a nonzero length, when dx u.z - dz u.x, the centre's offset across the line,
        // exceeds the box's reach across it, |u.z| hx + |u.x| hz, plus the radius, by no more than
        // the slack.
        const float dx = node.centre.x - middle.x, dz = node.centre.z - middle.z;
        if (std::fabs(dx) - (halfX + node.halfExtents.x) > kSegmentSlack) return false;
        if (std::fabs(dz) - (halfZ + node.halfExtents.z) > kSegmentSlack) return false;
        // The node's distance across the segment's line.
        return !(length > 0.0f && std::fabs(dx * u.z - dz * u.x) - (std::fabs(u.z) * node.halfExtents.x +
                                                                     std::fabs(u.x) * node.halfExtents.z + segment.radius) >
                                       kSegmentSlack);
    });
}

float MeshTree::GetBoundingRadius() const
{
    if (nextFreeNode_ == 0) return 0.0f;
    const Vector3& h = nodes_[0].halfExtents;
    // For root half extents (3, 1, 2) the radius is 3.
    const float xy = h.x > h.y ? h.x : h.y;
    return xy > h.z ? xy : h.z;
}

}  // namespace Physics
