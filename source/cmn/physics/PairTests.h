// The pair tests between collision shapes, the table that maps two shape
// kinds to their test, and the plane and swept-sphere helpers. A test is
// called with the shape of the smaller kind first; swapped says that this
// first shape belongs to the pair's body B, and partA and partB name the
// sub-shapes of body A's and body B's shapes (-1 for all). Tests append a
// contact for each distance at or below the tolerance, with the normal from
// body B towards body A, and return the smallest distance they computed
// (1,000,000 when none).
#pragma once

#include "cmn/physics/Contact.h"
#include "cmn/physics/MeshFace.h"

#include <cstdint>

namespace Physics {

class MeshTree;
class Shape;
class SphereTree;
struct CylinderShape;
struct OrientedBoxShape;
struct PlaneShape;
struct SphereShape;

constexpr float kNoDistance = 1000000.0f;

using PairTest = float (*)(Shape& first, Shape& second, float tolerance, bool swapped,
                           std::int32_t partA, std::int32_t partB, PairTestBuffers& buffers);

// The test of two kinds given smaller first, or null when the pair never
// collides.
PairTest FindPairTest(std::int32_t smallerKind, std::int32_t largerKind);

float TestSphereSphere(const SphereShape& a, const SphereShape& b, float tolerance, bool swapped, std::int32_t partA,
                       std::int32_t partB, PairTestBuffers& buffers);
// The plane is turned to face the side the sphere's start centre lies on.
float TestSpherePlane(const SphereShape& sphere, const PlaneShape& plane, float tolerance, bool swapped,
                      std::int32_t partA, std::int32_t partB, PairTestBuffers& buffers);
// Against the face's whole plane, as TestSpherePlane.
float TestSphereTriangle(const SphereShape& sphere, const MeshTriangle& face, float tolerance, bool swapped,
                         std::int32_t partA, std::int32_t partB, PairTestBuffers& buffers);
float TestSphereQuad(const SphereShape& sphere, const MeshQuad& face, float tolerance, bool swapped,
                     std::int32_t partA, std::int32_t partB, PairTestBuffers& buffers);
// Every face near the sphere's sweep, or only the face its part names.
float TestSphereMesh(const SphereShape& sphere, MeshTree& mesh, float tolerance, bool swapped, std::int32_t partA,
                     std::int32_t partB, PairTestBuffers& buffers);
// One contact at most, at the cylinder's deepest point.
float TestPlaneCylinder(const PlaneShape& plane, const CylinderShape& cylinder, float tolerance, bool swapped,
                        std::int32_t partA, std::int32_t partB, PairTestBuffers& buffers);
// One contact per corner within the tolerance, the corner index as the
// box's part; with a part only that corner.
float TestPlaneBox(const PlaneShape& plane, const OrientedBoxShape& box, float tolerance, bool swapped,
                   std::int32_t partA, std::int32_t partB, PairTestBuffers& buffers);
// Down the tree from its root (or from the node its part names) through the
// nodes within the tolerance; one contact per leaf sphere within it.
float TestPlaneSphereTree(const PlaneShape& plane, const SphereTree& tree, float tolerance, bool swapped,
                          std::int32_t partA, std::int32_t partB, PairTestBuffers& buffers);

// True when the two spheres, moving from their start to their end centres,
// touch during the step; t0 <= t1 receive the fractions of the step at which
// contact begins and ends when both are given.
bool SweptSphereTest(const SphereShape& a, const SphereShape& b, float* t0, float* t1);
// normal . (point - plane point) over all four components.
float PlaneDistance(const Vector4& point, const PlaneShape& plane);
// Every point has a plane distance of 0 or more.
bool AllPointsInFront(const PlaneShape& plane, const Vector4* points, std::int32_t count);

}  // namespace Physics
