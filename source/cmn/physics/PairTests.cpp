// The pair tests between collision shapes and their table.
#include "cmn/physics/PairTests.h"

#include "cmn/physics/MeshTree.h"
#include "cmn/physics/Shapes.h"
#include "cmn/physics/SphereTree.h"

#include <array>
#include <cmath>

namespace Physics {

namespace {

// Room for one batch of mesh faces and the second face of its last leaf.
constexpr std::int32_t kMeshFaceBatch = 100;

float SignedPlaneDistance(const Vector4& point, const Vector4& planePoint, const Vector4& normal)
{
    // Dot4 spans all four components, so w adds nothing only when the point and the plane point
    // share w, as with the 1 given to face corners below.
    return Dot4(Sub4(point, planePoint), normal);
}

Vector4 FlippedWhen(bool flip, const Vector4& v) { return flip ? Negate4(v) : v; }

// The part a test was given for its second shape.
std::int32_t PartOfSecond(bool swapped, std::int32_t partA, std::int32_t partB) { return swapped ? partA : partB; }

// A full buffer drops the contact.
void AddContact(PairTestBuffers& buffers, const Vector4& location, const Vector4& normal, float distance,
                std::int32_t partA, std::int32_t partB)
{
    buffers.contacts.Push(Contact{location, normal, distance, partA, partB});
}

template <typename Face>
float TestSphereFace(const SphereShape& sphere, const Face& face, float tolerance, bool swapped, std::int32_t partA,
                     std::int32_t partB, PairTestBuffers& buffers)
{
    // The face is tested as the whole plane through its first corner. The normal gets w 0 and the
    // corner w 1, so Dot4 gives a three-component distance.
    PlaneShape plane;
    plane.normal = ToVector4(face.normal, 0.0f);
    plane.point = ToVector4(face.corners[0], 1.0f);
    return TestSpherePlane(sphere, plane, tolerance, swapped, partA, partB, buffers);
}

float TestMeshFace(const SphereShape& sphere, const MeshTree& mesh, std::int32_t face, float tolerance, bool swapped,
                   std::int32_t partA, std::int32_t partB, PairTestBuffers& buffers)
{
    // The face kind decides how the index is read. Both branches end in the same plane test.
    return mesh.GetFaceKind() == MeshTree::kMeshQuads
               ? TestSphereQuad(sphere, mesh.GetQuad(face), tolerance, swapped, partA, partB, buffers)
               : TestSphereTriangle(sphere, mesh.GetTriangle(face), tolerance, swapped, partA, partB, buffers);
}

// A table entry: the typed test of the two shapes, which the table's kinds
// guarantee.
template <typename First, typename Second,
          float (*Test)(First&, Second&, float, bool, std::int32_t, std::int32_t, PairTestBuffers&)>
float ShapePairTest(Shape& first, Shape& second, float tolerance, bool swapped, std::int32_t partA,
                    std::int32_t partB, PairTestBuffers& buffers)
{
    // The static_casts hold only when the shapes are passed in the order and with the kinds the
    // table entry was chosen by.
    return Test(static_cast<First&>(first), static_cast<Second&>(second), tolerance, swapped, partA, partB, buffers);
}

constexpr std::int32_t PairTestIndex(std::int32_t smaller, std::int32_t larger)
{
    // Row by the smaller kind, column by the larger; only pairs with smaller <= larger are filled
    // or read.
    return smaller * kShapeKindCount + larger;
}

constexpr std::array<PairTest, kShapeKindCount * kShapeKindCount> MakePairTestTable()
{
    // Value-initialized, so every pair not set below stays null and FindPairTest reports it as
    // never colliding.
    std::array<PairTest, kShapeKindCount * kShapeKindCount> t{};
    t[PairTestIndex(kShapeSphere, kShapeSphere)] =
        &ShapePairTest<const SphereShape, const SphereShape, TestSphereSphere>;
    t[PairTestIndex(kShapeSphere, kShapePlane)] = &ShapePairTest<const SphereShape, const PlaneShape, TestSpherePlane>;
    t[PairTestIndex(kShapeSphere, kShapeMesh)] = &ShapePairTest<const SphereShape, MeshTree, TestSphereMesh>;
    t[PairTestIndex(kShapePlane, kShapeCylinder)] =
        &ShapePairTest<const PlaneShape, const CylinderShape, TestPlaneCylinder>;
    t[PairTestIndex(kShapePlane, kShapeOrientedBox)] =
        &ShapePairTest<const PlaneShape, const OrientedBoxShape, TestPlaneBox>;
    t[PairTestIndex(kShapePlane, kShapeSphereTree)] =
        &ShapePairTest<const PlaneShape, const SphereTree, TestPlaneSphereTree>;
    return t;
}

constexpr auto kPairTestTable = MakePairTestTable();

}  // namespace

PairTest FindPairTest(std::int32_t smallerKind, std::int32_t largerKind)
{
    // Kinds out of range or given in the wrong order return null instead of indexing past the
    // table.
    if (smallerKind < 0 || largerKind >= kShapeKindCount || smallerKind > largerKind) return nullptr;
    return kPairTestTable[static_cast<std::size_t>(PairTestIndex(smallerKind, largerKind))];
}

float PlaneDistance(const Vector4& point, const PlaneShape& plane)
{
    return SignedPlaneDistance(point, plane.point, plane.normal);
}

bool AllPointsInFront(const PlaneShape& plane, const Vector4* points, std::int32_t count)
{
    for (std::int32_t i = 0; i < count; ++i)
        if (PlaneDistance(points[i], plane) < 0.0f) return false;
    return true;
}

float TestSphereSphere(const SphereShape& a, const SphereShape& b, float tolerance, bool swapped, std::int32_t,
                       std::int32_t, PairTestBuffers& buffers)
{
    // The closest approach of A's path relative to B to B's centre.
    const Vector4 d0 = Sub4(a.startCentre, b.startCentre);
    const Vector4 d1 = Sub4(a.endCentre, b.endCentre);
    const Vector4 motion = Sub4(d1, d0);
    const float length = Length3(motion);
    // With no relative motion u is zero, so t becomes 0 and the distance is the one at the start.
    const Vector4 u = length != 0.0f ? Scale4(motion, 1.0f / length) : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    const Vector4 e = Sub4(b.startCentre, a.startCentre);
    // t is the closest approach along the relative path, clamped to the step. Example: B stays at
    // x = 10 and A moves from 0 to 8, with radii 1 and 1, so length is 8, t = min(10, 8) = 8 and
    // distance = |10 - 8| - 2 = 0.
    float t = Dot3(e, u);
    t = t < 0.0f ? 0.0f : t > length ? length : t;
    // Negative when the spheres overlap at closest approach.
    const float distance = Length3(MulAdd4(e, -t, u)) - (a.radius + b.radius);
    if (distance <= tolerance) {
        // From A's end centre towards B's.
        const float apart = Length3(d1);
        // w stays zero when the end centres coincide.
        Vector4 w{-d1.x, -d1.y, -d1.z, 0.0f};
        if (apart != 0.0f) w = Scale4(w, 1.0f / apart);
        // The point lies on A's end surface facing B. The normal -w runs from B to A, and only a
        // swapped pair keeps w.
        AddContact(buffers, MulAdd4(a.endCentre, a.radius, w), FlippedWhen(!swapped, w), distance, -1, -1);
    }
    return distance;
}

float TestSpherePlane(const SphereShape& sphere, const PlaneShape& plane, float tolerance, bool swapped,
                      std::int32_t partA, std::int32_t partB, PairTestBuffers& buffers)
{
    Vector4 n = plane.normal;
    // n faces the start centre's side, so a sphere that crosses the plane during the step gets a
    // negative distance.
    if (SignedPlaneDistance(sphere.startCentre, plane.point, n) < 0.0f) n = Negate4(n);
    const float distance = SignedPlaneDistance(sphere.endCentre, plane.point, n) - sphere.radius;
    // The contact is the end sphere's point nearest the plane.
    if (distance <= tolerance)
        AddContact(buffers, MulAdd4(sphere.endCentre, -sphere.radius, n), FlippedWhen(swapped, n), distance, partA,
                   partB);
    return distance;
}

float TestSphereTriangle(const SphereShape& sphere, const MeshTriangle& face, float tolerance, bool swapped,
                         std::int32_t partA, std::int32_t partB, PairTestBuffers& buffers)
{
    return TestSphereFace(sphere, face, tolerance, swapped, partA, partB, buffers);
}

float TestSphereQuad(const SphereShape& sphere, const MeshQuad& face, float tolerance, bool swapped,
                     std::int32_t partA, std::int32_t partB, PairTestBuffers& buffers)
{
    return TestSphereFace(sphere, face, tolerance, swapped, partA, partB, buffers);
}

float TestSphereMesh(const SphereShape& sphere, MeshTree& mesh, float tolerance, bool swapped, std::int32_t partA,
                     std::int32_t partB, PairTestBuffers& buffers)
{
    const std::int32_t part = PartOfSecond(swapped, partA, partB);
    // A named part tests that one face only, and its distance is capped at kNoDistance.
    if (part >= 0) {
        if (part >= mesh.FaceCount()) return kNoDistance;
        const float d = TestMeshFace(sphere, mesh, part, tolerance, swapped, partA, partB, buffers);
        return d < kNoDistance ? d : kNoDistance;
    }
    // The box round the sphere's sweep.
    BoxShape sweep;
    const Vector4 span = Sub4(sphere.endCentre, sphere.startCentre);
    // Example: a start at (0,0,0), an end at (4,0,0), radius 1 and tolerance 0.1 give centre
    // (2,0,0) and half extents (3.1, 1.1, 1.1).
    sweep.centre = MulAdd4(sphere.startCentre, 0.5f, span);
    const float margin = tolerance + sphere.radius;
    sweep.halfExtents = {std::fabs(span.x) / 2.0f + margin, std::fabs(span.y) / 2.0f + margin,
                         std::fabs(span.z) / 2.0f + margin, 0.0f};
    float best = kNoDistance;
    std::int32_t faces[kMeshFaceBatch + 1];
    // BeginQuery and EndQuery bracket the batches. QueryBox is called again until it returns 0,
    // and each call returns how many indices it put in faces.
    mesh.BeginQuery(0);
    for (std::int32_t n; (n = mesh.QueryBox(sweep, faces, kMeshFaceBatch)) > 0;) {
        for (std::int32_t i = 0; i < n; ++i) {
            // Each face found passes its own index as both parts. Its contacts are added even when
            // another face is nearer.
            const float d = TestMeshFace(sphere, mesh, faces[i], tolerance, swapped, faces[i], faces[i], buffers);
            if (d < best) best = d;
        }
    }
    mesh.EndQuery();
    return best;
}

float TestPlaneCylinder(const PlaneShape& plane, const CylinderShape& cylinder, float tolerance, bool swapped,
                        std::int32_t partA, std::int32_t partB, PairTestBuffers& buffers)
{
    // w 0 keeps the normal a pure direction for Cross and Dot3.
    const Vector4 n{plane.normal.x, plane.normal.y, plane.normal.z, 0.0f};
    const Vector4 axis = Transform(cylinder.localAxis, cylinder.rotation);
    const Vector4 across = Cross(n, axis);
    // For a unit normal and a unit axis, s is the squared sine of the angle between them, and it
    // picks one of three cases.
    const float s = Dot3(across, across);
    Vector4 point;
    float distance;
    // Up to 0.001 the axis runs nearly along the normal, so the end face lies half the height from
    // the centre.
    if (s <= 0.001f) {
        // Lying flat: the centre stands for the face against the plane.
        point = cylinder.centre;
        distance = PlaneDistance(point, plane) - cylinder.halfHeight;
    } else if (s >= 0.999f) {
        // On its side: the rim line nearest the plane.
        point = MulAdd4(cylinder.centre, -cylinder.radius, n);
        distance = PlaneDistance(point, plane);
    } else {
        // Tilted: the deepest of the rim points in the plane of the axis and
        // the normal, in the cylinder's own frame.
        const Vector4 local = TransformColumn(cylinder.rotation, n);
        const Vector4& a = cylinder.localAxis;
        // u is the part of the local normal across the axis. Dividing by sqrt(s) makes it unit
        // length when the normal is unit.
        const Vector4 u = Scale4(MulAdd4(local, -Dot3(local, a), a), 1.0f / std::sqrt(s));
        Vector4 deepest{};
        float lowest = 100.0f;
        // Four rim points lie at both ends and on both sides of u. The one with the lowest height
        // along the normal is the deepest.
        for (const float along : {cylinder.halfHeight, -cylinder.halfHeight}) {
            for (const float out : {cylinder.radius, -cylinder.radius}) {
                const Vector4 rim = MulAdd4(Scale4(a, along), out, u);
                const float height = Dot3(rim, local);
                if (height < lowest) {
                    lowest = height;
                    deepest = rim;
                }
            }
        }
        // The deepest point is rotated back with w 0, then offset by the centre.
        point = Add4(Transform({deepest.x, deepest.y, deepest.z, 0.0f}, cylinder.rotation), cylinder.centre);
        distance = PlaneDistance(point, plane);
    }
    if (distance <= tolerance) AddContact(buffers, point, FlippedWhen(!swapped, plane.normal), distance, partA, partB);
    return distance;
}

float TestPlaneBox(const PlaneShape& plane, const OrientedBoxShape& box, float tolerance, bool swapped,
                   std::int32_t partA, std::int32_t partB, PairTestBuffers& buffers)
{
    const std::int32_t part = PartOfSecond(swapped, partA, partB);
    // Parts past 7 name no corner.
    if (part > 7) return kNoDistance;
    // Without a part all eight corners run; with a part only that corner runs.
    const std::int32_t first = part >= 0 ? part : 0, last = part >= 0 ? part : 7;
    float best = kNoDistance;
    for (std::int32_t corner = first; corner <= last; ++corner) {
        const Vector4 c = box.Corner(corner);
        const float d = PlaneDistance(c, plane);
        if (d < best) best = d;
        // best covers every corner tested, but contacts come only from corners within the
        // tolerance. The corner fills the box's part slot, which is A's when swapped.
        if (d <= tolerance)
            AddContact(buffers, c, FlippedWhen(!swapped, plane.normal), d, swapped ? corner : partA,
                       swapped ? partB : corner);
    }
    return best;
}

float TestPlaneSphereTree(const PlaneShape& plane, const SphereTree& tree, float tolerance, bool swapped,
                          std::int32_t partA, std::int32_t partB, PairTestBuffers& buffers)
{
    const std::int32_t part = PartOfSecond(swapped, partA, partB);
    const std::int32_t start = part >= 0 ? part : tree.Root();
    if (start < 0 || start >= tree.Count()) return kNoDistance;
    const Vector4 n{plane.normal.x, plane.normal.y, plane.normal.z, 0.0f};
    // The shared node buffer serves as a depth-first stack, so it is cleared first.
    FixedArray<std::int32_t>& stack = buffers.nodes;
    stack.Clear();
    stack.Push(start);
    float best = kNoDistance;
    while (!stack.IsEmpty()) {
        const std::int32_t i = stack.Pop();
        const Vector4& s = tree.GetWorldSphere(i);
        const Vector4 centre{s.x, s.y, s.z, 1.0f};
        // The sphere's w is its radius, so d is the gap from its surface.
        const float d = PlaneDistance(centre, plane) - s.w;
        // A node beyond the tolerance prunes its whole subtree.
        if (d > tolerance) continue;
        const SphereTree::Node& node = tree.GetNode(i);
        if (!node.leaf) {
            for (const std::int32_t child : node.children)
                if (child != -1) stack.Push(child);
            continue;
        }
        if (d < best) best = d;
        // Only leaves report, with the leaf index as both parts. The point is the leaf's centre
        // moved by its radius against the normal.
        AddContact(buffers, MulAdd4(centre, -s.w, n), FlippedWhen(!swapped, plane.normal), d, i, i);
    }
    return best;
}

bool SweptSphereTest(const SphereShape& a, const SphereShape& b, float* t0, float* t1)
{
    const Vector4 d0 = Sub4(a.startCentre, b.startCentre);
    // v is the relative displacement over the step. The gap at fraction t, |d0 + t v|^2 - reach^2,
    // is a quadratic in t with coefficients qa, qb and gap.
    const Vector4 v = Sub4(Sub4(a.endCentre, a.startCentre), Sub4(b.endCentre, b.startCentre));
    const float reach = a.radius + b.radius;
    const float qa = Dot3(v, v);
    const float gap = Dot3(d0, d0) - reach * reach;
    const bool writeTimes = t0 && t1;
    // Without relative motion the spheres either touch for the whole step or not at all.
    if (qa == 0.0f) {
        if (gap > 0.0f) return false;
        if (writeTimes) {
            *t0 = 0.0f;
            *t1 = 1.0f;
        }
        return true;
    }
    const float qb = 2.0f * Dot3(d0, v);
    const float disc = qb * qb - 4.0f * qa * gap;
    // A negative discriminant means the centres never come within reach.
    if (disc < 0.0f) return false;
    const float root = std::sqrt(disc);
    // Example: d0 = (-5,0,0), v = (10,0,0) and reach 1 give qa = 100, qb = -100, gap = 24 and root
    // 20, so the times are 0.4 and 0.6.
    float first = (-qb - root) / (2.0f * qa), second = (-qb + root) / (2.0f * qa);
    if (first > second) {
        const float t = first;
        first = second;
        second = t;
    }
    if (writeTimes) {
        *t0 = first;
        *t1 = second;
    }
    // The times may lie outside [0, 1]; the result asks only whether [first, second] overlaps the
    // step.
    return first <= 1.0f && second >= 0.0f;
}

}  // namespace Physics
