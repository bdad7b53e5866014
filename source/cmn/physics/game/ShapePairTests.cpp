// The exact pair tests of the collision layer's shapes.
#include "cmn/physics/game/ShapePairTests.h"

#include "cmn/physics/BoxSAT.h"
#include "cmn/physics/PairCache.h"
#include "cmn/physics/Shapes.h"
#include "cmn/physics/game/CollisionBox.h"
#include "cmn/physics/game/CollisionCone.h"
#include "cmn/physics/game/CollisionManager.h"
#include "cmn/physics/game/CollisionMesh.h"
#include "cmn/physics/game/Contact.h"
#include "cmn/physics/game/MeshData.h"
#include "cmn/physics/game/ShapeGeometry.h"
#include "cmn/physics/game/ShapeMath.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

using ZK::Math::Matrix44;
using ZK::Math::Vector3;

namespace {

// Tolerances of the tests.
constexpr float kParallelSlab = 2.3283064e-10f;     // 2^-32, on the square of the slab's cosine
// Used twice in TouchFace: once as the slack allowed above the face plane at the sweep's end, and
// once as how far outside an edge plane a point may lie and still count as inside.
constexpr float kEdgeTolerance = 1.0e-4f;
// Below this, the side tests treat the quadratic or linear coefficient as zero.
constexpr float kQuadraticTolerance = 1.0e-5f;
constexpr float kApexTolerance = 1.52587890625e-05f;  // 2^-16

// A contact of the two shapes from the pool; null when it is used up.
Contact* NewPairContact(const CollisionShape& first, const CollisionShape& second,
                        const SurfaceMaterial* secondMaterial)
{
    // The pool hands out null when it is exhausted. Every caller checks for this and then produces
    // no contact.
    Contact* contact = GetCollisionManager()->AllocContact();
    if (!contact) return nullptr;
    contact->first = &first;
    contact->second = &second;
    contact->firstMaterial = first.Material();
    contact->secondMaterial = secondMaterial;
    return contact;
}

// Takes the material from the second shape. The mesh test uses the three-argument form to pass the
// touched face's material instead.
Contact* NewPairContact(const CollisionShape& first, const CollisionShape& second)
{
    return NewPairContact(first, second, second.Material());
}

// The plane through the contact point with the normal, the depth from the
// first point.
void SetTouch(Contact& contact, const Vector3& contactPoint, const Vector3& normal, const Vector3& firstPoint,
              float time)
{
    contact.contactPoint = contactPoint;
    contact.firstPoint = firstPoint;
    contact.plane.Set(&contactPoint, &normal);
    // plane.d is read here, so the plane must be set before the depth is computed.
    contact.depth = -(normal.Dot(firstPoint) + contact.plane.d);
    contact.time = time;
}

// Passes a null contact straight through, so a test can return the result of the insert without
// checking it first.
Contact* Inserted(Contact* contact, ContactList& list)
{
    if (contact) list.Insert(contact);
    return contact;
}

// Returns a contact that was taken from the pool but not kept.
void GiveBack(Contact* contact)
{
    GetCollisionManager()->FreeContact(contact);
}

// The sweep against a sphere of the second shape; not yet in a list.
Contact* SweepSphereContact(const SphereSweep& sweep, const Vector3& centre, float radius,
                            const CollisionShape& second)
{
    const Vector3& start = sweep.Start();
    const Vector3& direction = sweep.Direction();
    const float r = sweep.Radius();
    const float reach = radius + r;
    const Vector3 d = Sub3(centre, start);
    const float distanceSquared = d.LengthSquared();
    // The spheres already overlap at the start. n points from the sweep's start towards the
    // centre, so the normal is its reverse. A start exactly at the centre falls back to the y
    // axis. The depth is overwritten with the overlap itself. Example: radius 1, r=0.5, centres
    // 1.2 apart give a depth of 0.3.
    if (distanceSquared < reach * reach) {
        const float distance = std::sqrt(distanceSquared);
        const Vector3 n = distance > 0.0f ? Scale3(d, 1.0f / distance) : Vector3{0.0f, 1.0f, 0.0f};
        Contact* contact = NewPairContact(sweep, second);
        if (!contact) return nullptr;
        SetTouch(*contact, AddScaled3(centre, n, -radius), Scale3(n, -1.0f), AddScaled3(sweep.End(), n, r), 0.0f);
        contact->depth = reach - distance;
        return contact;
    }
    const float p = d.Dot(direction);
    const float missSquared = distanceSquared - p * p;
    // p is the start-to-centre offset projected on the direction, and missSquared is the squared
    // perpendicular distance. A negative p means the sweep is moving away; a miss larger than
    // reach means it passes by. Because the start lies outside reach here, p ≥ sqrt(reach² -
    // missSquared), so t is never negative.
    if (p < 0.0f || reach * reach < missSquared) return nullptr;
    const float t = p - std::sqrt(reach * reach - missSquared);
    // Example: centre (0,0,10), start at the origin along z, radius 1.5, r=0.5 gives t=8. With
    // L=16, time is 0.5, the normal is (0,0,-1) and the contact point is (0,0,8.5).
    if (t > sweep.Length()) return nullptr;
    const Vector3 n = Unit3(Sub3(AddScaled3(start, direction, t), centre));
    Contact* contact = NewPairContact(sweep, second);
    if (!contact) return nullptr;
    SetTouch(*contact, AddScaled3(centre, n, radius), n, AddScaled3(sweep.End(), n, -r), t / sweep.Length());
    return contact;
}

// The cone's outward surface normal at m from the apex: (A x m) x m.
Vector3 ConeSurfaceNormal(const Vector3& axis, const Vector3& m)
{
    // The result is zero when m is parallel to the axis, since Unit3 leaves a zero vector as zero.
    return Unit3(Cross3(Cross3(axis, m), m));
}

// Where along the sweep its centre line meets the side grown by the sweep's
// radius, and the side's normal there; false when it does not.
bool ConeSideHit(const SphereSweep& sweep, const ConeSide& side, float* t, Vector3* normal)
{
    const Vector3& start = sweep.Start();
    const Vector3& direction = sweep.Direction();
    const Vector3& axis = side.axis;
    const float cos2 = side.cosineSquared;
    // The apex moved back so that the cone's surface lies r further out.
    const float back = (sweep.Radius() / side.cosine + side.wideRadius) / side.slope - side.length;
    const Vector3 apex = AddScaled3(side.narrowEnd, axis, -back);
    const Vector3 w = Sub3(start, apex);
    const float aw = axis.Dot(w);
    const float g = axis.Dot(direction);
    // A start behind the apex that is not moving along the axis cannot reach the cone's own nappe.
    if (aw < 0.0f && g <= 0.0f) return false;
    // (A·w)² ≥ cos²|w|² with A·w > 0 means the start is already inside the grown cone, so it hits
    // at time 0. The caps are not checked here; TestSweepCone does that afterwards.
    if (aw > 0.0f && aw * aw >= cos2 * w.LengthSquared()) {
        *t = 0.0f;
        *normal = ConeSurfaceNormal(axis, w);
        return true;
    }
    // These are the coefficients of (A·(w+tD))² = cos²|w+tD|² in half-b form, so the discriminant
    // is qb² - qa·qc and the roots are (-qb ± sqrt)/qa.
    const float qa = g * g - cos2 * direction.LengthSquared();
    const float qb = aw * g - cos2 * direction.Dot(w);
    const float qc = aw * aw - cos2 * w.LengthSquared();
    float root = 0.0f;
    float other = 0.0f;
    if (std::fabs(qa) >= kQuadraticTolerance) {
        const float discriminant = qb * qb - qa * qc;
        if (discriminant < 0.0f) return false;
        if (discriminant == 0.0f) {
            root = other = -qb / qa;
        } else {
            const float s = std::sqrt(discriminant);
            const float t1 = (-qb - s) / qa;
            const float t2 = (-qb + s) / qa;
            if (t2 < t1 && t2 < 0.0f) return false;
            root = std::min(t1, t2);
            other = std::max(t1, t2);
        }
    } else if (std::fabs(qb) >= kQuadraticTolerance) {
        // With qa near zero the equation is linear, 2·qb·t + qc = 0.
        root = other = -qc / (2.0f * qb);
    } else {
        return false;
    }
    // Only the nappe on the cone's own side of the apex counts.
    const float apexTime = std::fabs(g) < kApexTolerance ? 0.0f : -aw / g;
    if (g >= 0.0f) {
        // When moving along the axis, a root before apexTime lies on the mirrored nappe, so the
        // later root is tried instead.
        if (root < apexTime) root = other;
        if (root < apexTime) return false;
    } else if (root > apexTime) {
        return false;
    }
    if (root > sweep.Length()) return false;
    *t = root;
    *normal = ConeSurfaceNormal(axis, Sub3(AddScaled3(start, direction, root), apex));
    return true;
}

// The same for a side of equal radii: a cylinder grown by the sweep's radius.
bool CylinderSideHit(const SphereSweep& sweep, const ConeSide& side, float* t, Vector3* normal)
{
    const Vector3& start = sweep.Start();
    const Vector3& direction = sweep.Direction();
    const Vector3& axis = side.axis;
    // The two radii are equal for a cylinder side, so their mean is that radius.
    const float reach = 0.5f * (side.narrowRadius + side.wideRadius) + sweep.Radius();
    // Removes the axis component of v. This assumes the axis is unit length.
    auto radial = [&](const Vector3& v) { return AddScaled3(v, axis, -v.Dot(axis)); };
    const Vector3 w = radial(Sub3(start, side.narrowEnd));
    const float qc = w.LengthSquared() - reach * reach;
    // Already within reach of the axis at the start, so the hit is at time 0 and the normal points
    // radially out. The normal is zero when the start lies on the axis.
    if (qc <= 0.0f) {
        *t = 0.0f;
        *normal = Unit3(w);
        return true;
    }
    const Vector3 d = radial(direction);
    const float qa = d.LengthSquared();
    // A direction almost along the axis never gets closer to the side.
    if (qa < kQuadraticTolerance) return false;
    const float qb = d.Dot(w);
    const float discriminant = qb * qb - qa * qc;
    if (discriminant < 0.0f) return false;
    // The smaller root is the entry. Example: reach 2, radial offset (5,0,0), direction (-1,0,0)
    // gives qc=21, qa=1, qb=-5 and root 3.
    const float root = (-qb - std::sqrt(discriminant)) / qa;
    if (root < 0.0f || root > sweep.Length()) return false;
    *t = root;
    *normal = Unit3(radial(Sub3(AddScaled3(start, direction, root), side.narrowEnd)));
    return true;
}

// Where a sweep first touches a face, in the mesh's frame.
struct FaceTouch {
    Vector3 contactPoint;
    Vector3 normal;
    Vector3 firstPoint;
    float time;
};

bool TouchFace(const SphereSweep& sweep, const MeshData& data, const CollisionFace& face, FaceTouch* touch)
{
    const Vector3& start = sweep.Start();
    const Vector3& direction = sweep.Direction();
    const float r = sweep.Radius();
    const Plane& plane = data.planes[face.plane];
    const float startDistance = plane.n.Dot(start) + plane.d;
    // The start sphere must not lie more than r behind the plane. Writing the test with ! makes a
    // NaN distance reject as well.
    if (!(startDistance > -r)) return false;
    const float endDistance = plane.n.Dot(sweep.End()) + plane.d - r;
    // endDistance is the gap between the plane and the near surface of the sphere at the end. A
    // gap above the tolerance means the face was never reached.
    if (endDistance > kEdgeTolerance) return false;
    const float denominator = startDistance - r - endDistance;
    // u is the fraction of the sweep at which the sphere's near surface reaches the plane. A
    // denominator of 0 means no motion towards the plane, giving u=0. Example: startDistance 3,
    // r=1 and a centre ending 1 behind the plane give endDistance -2, denominator 4 and u=0.5.
    const float u = denominator != 0.0f ? std::clamp((startDistance - r) / denominator, 0.0f, 1.0f) : 0.0f;
    // q is the point on the plane under the sphere at u. u is a fraction, so it is multiplied by
    // the length.
    const Vector3 q = AddScaled3(AddScaled3(start, direction, u * sweep.Length()), plane.n, -r);

    const std::uint16_t* vertices = data.indices + face.vertexStart;
    const std::uint16_t* edgePlanes = data.indices + face.edgePlaneStart;
    bool inside = true;
    float nearestSquared = FLT_MAX;
    Vector3 nearest{};
    // Edge e runs from vertex e to vertex e+1, wrapping round to the first vertex, and is bounded
    // by edge plane e. Of the edges whose plane q lies outside, the closest boundary point to q is
    // kept.
    for (int e = 0; e < face.edgeCount; ++e) {
        const Plane& edge = data.planes[edgePlanes[e]];
        if (edge.n.Dot(q) + edge.d <= kEdgeTolerance) continue;
        inside = false;
        const Vector3& a = data.vertices[vertices[e]];
        const Vector3& b = data.vertices[vertices[(e + 1) % face.edgeCount]];
        const Vector3 point = ClosestPointOnSegment(q, a, b);
        const float distanceSquared = point.DistanceSquared(q);
        if (distanceSquared < nearestSquared) {
            nearestSquared = distanceSquared;
            nearest = point;
        }
    }
    // q lies inside every edge plane, so the touch is on the face itself at fraction u.
    if (inside) {
        *touch = {q, plane.n, AddScaled3(sweep.End(), plane.n, -r), u};
        return true;
    }
    // The sphere meets the boundary point when the point, moved back along
    // the sweep, meets the sphere at the start.
    float t = 0.0f;
    Vector3 hit{};
    // The ray runs backwards from the boundary point against the start sphere. Its distance is how
    // far the sweep travels before the sphere reaches that point. A start that already contains
    // the point gives distance 0.
    const RaySphereHit result = RayAgainstSphere(nearest, Scale3(direction, -1.0f), start, sweep.RadiusSquared(), &t, &hit);
    if (result == kRayMisses || (result == kRayHitsFromOutside && !(t < sweep.Length()))) return false;
    *touch = {nearest, Unit3(Sub3(AddScaled3(start, direction, t), nearest)), hit,
              std::clamp(t / sweep.Length(), 0.0f, 1.0f)};
    return true;
}

// The w component of the half extents is 0; only x, y and z carry the box's size.
Physics::OrientedBoxShape SeparatingAxisBox(const CollisionBox& box)
{
    Physics::OrientedBoxShape shape;
    shape.transform = box.WorldMatrix();
    shape.halfExtents = {box.HalfExtents().x, box.HalfExtents().y, box.HalfExtents().z, 0.0f};
    return shape;
}

// A contact at time 0 between two centres, with no plane or depth.
Contact* CentresContact(const CollisionShape& first, const CollisionShape& second, const Vector3& firstCentre,
                        const Vector3& secondCentre, ContactList& list)
{
    Contact* contact = NewPairContact(first, second);
    if (!contact) return nullptr;
    contact->firstPoint = firstCentre;
    contact->secondPoint = secondCentre;
    contact->contactPoint = Midpoint3(firstCentre, secondCentre);
    return Inserted(contact, list);
}

} // namespace

Contact* TestSweepBox(const SphereSweep& sweep, const CollisionBox& box, ContactList& list)
{
    const Vector3& start = sweep.Start();
    const Vector3& direction = sweep.Direction();
    const float r = sweep.Radius();
    const Matrix44& world = box.WorldMatrix();
    // Row 3 of the world matrix is the box's centre, and rows 0 to 2 are the axes the slabs are
    // taken on.
    const Vector3 toCentre = Sub3(MatrixRow3(world, 3), start);
    const float halfExtents[3] = {box.HalfExtents().x, box.HalfExtents().y, box.HalfExtents().z};
    // The most negative float, so that a line starting inside on every axis
    // keeps its deepest entry.
    float enter = -FLT_MAX;
    float exit = FLT_MAX;
    int enterAxis = 0;
    float enterSign = 1.0f;
    for (int i = 0; i < 3; ++i) {
        const Vector3 axis = MatrixRow3(world, i);
        const float q = axis.Dot(direction);
        const float s = axis.Dot(toCentre);
        const float h = r + halfExtents[i];
        // For each axis, q is the sweep's rate of motion along it, s is the centre's offset along
        // it, and h is the half extent grown by r. t1 and t2 are where the centre line crosses the
        // slab's two planes.
        if (q * q > kParallelSlab) {
            const float t1 = (s + h) / q;
            const float t2 = (s - h) / q;
            const float near = std::min(t1, t2);
            const float far = std::max(t1, t2);
            if (near > enter) {
                enter = near;
                enterAxis = i;
                // enterSign turns the axis into the outward normal of the face entered. Example:
                // q=1, s=5, h=2 give t1=7 and t2=3, so the entry is at 3, enterSign is -1 and the
                // face normal is minus the axis.
                enterSign = t1 <= t2 ? 1.0f : -1.0f;
            }
            exit = std::min(exit, far);
            // An empty interval, or one lying wholly behind the start, means no hit.
            if (enter > exit || exit < 0.0f) return nullptr;
        } else if (s < -h || s > h) {
            return nullptr;
        }
    }
    const Vector3 face = Scale3(MatrixRow3(world, enterAxis), enterSign);
    if (enter >= -r) {
        // Entries between -r and 0 give no contact. Entries up to r + L are accepted, and the time
        // divides by the same r + L, so it stays between 0 and 1.
        if (enter < 0.0f || enter > r + sweep.Length()) return nullptr;
        Contact* contact = NewPairContact(sweep, box);
        if (!contact) return nullptr;
        // The centre line's entry point on the grown box, moved r back along the face normal,
        // which puts it on the box's own face.
        const Vector3 point = AddScaled3(AddScaled3(start, direction, enter), face, -r);
        SetTouch(*contact, point, face, AddScaled3(sweep.End(), face, -r), enter / (r + sweep.Length()));
        return Inserted(contact, list);
    }
    // Started deep inside: out through the face it entered by.
    if (exit < 0.0f || exit >= FLT_MAX) return nullptr;
    Contact* contact = NewPairContact(sweep, box);
    if (!contact) return nullptr;
    const Vector3 n = Scale3(face, -1.0f);
    SetTouch(*contact, AddScaled3(start, n, -r), n, AddScaled3(sweep.End(), n, -r), 0.0f);
    contact->depth = kNoContactDepth;
    return Inserted(contact, list);
}

Contact* TestSweepSphere(const SphereSweep& sweep, const CollisionSphere& sphere, ContactList& list)
{
    return Inserted(SweepSphereContact(sweep, sphere.Centre(), sphere.Radius(), sphere), list);
}

Contact* TestSweepCone(const SphereSweep& sweep, const CollisionCone& cone, ContactList& list)
{
    const float r = sweep.Radius();
    const float length = cone.Length();
    // g > 0 means the sweep moves from the point end towards the far end.
    const float g = cone.WorldDirection().Dot(sweep.Direction());
    const float beyondNear = cone.NearCap().n.Dot(sweep.Start()) + cone.NearCap().d;
    auto endContact = [&](int end) {
        return end == 0 ? SweepSphereContact(sweep, cone.WorldPoint(), cone.PointRadius(), cone)
                        : SweepSphereContact(sweep, cone.WorldFarEnd(), cone.FarRadius(), cone);
    };
    // Beyond an end and moving away from the cone: only that end's sphere.
    if (beyondNear >= r && g <= 0.0f)
        return beyondNear <= r + cone.PointRadius() ? Inserted(endContact(0), list) : nullptr;
    // beyondFar takes the far cap to lie at the cone's length past the near cap, with opposite
    // sign. Example: length 10 and beyondNear -12 give beyondFar 2.
    const float beyondFar = -beyondNear - length;
    if (beyondFar >= r && g >= 0.0f)
        return beyondFar <= r + cone.FarRadius() ? Inserted(endContact(1), list) : nullptr;

    // The point end is tried first, and the first end-sphere touch lying beyond its own cap plane
    // is kept. A touch that is not beyond the plane goes back to the pool, and the side is tested
    // instead.
    for (int end = 0; end < 2; ++end) {
        Contact* contact = endContact(end);
        if (!contact) continue;
        const Plane& cap = end == 0 ? cone.NearCap() : cone.FarCap();
        if (cap.n.Dot(contact->contactPoint) + cap.d > 0.0f) return Inserted(contact, list);
        GiveBack(contact);
    }

    float t = 0.0f;
    Vector3 n{};
    const bool side = cone.Side().cylinder ? CylinderSideHit(sweep, cone.Side(), &t, &n)
                                           : ConeSideHit(sweep, cone.Side(), &t, &n);
    if (!side) return nullptr;
    // The centre at t, moved r against the normal, lands on the cone's own surface.
    const Vector3 point = AddScaled3(AddScaled3(sweep.Start(), sweep.Direction(), t), n, -r);
    // The side ends at the cap planes.
    const float along = cone.NearCap().n.Dot(point) + cone.NearCap().d;
    // The side spans the cap planes widened by r at each end. Example: length 10 and r=0.5 accept
    // an along value from -10.5 to 0.5.
    if (along < -(r + length) || along > r) return nullptr;
    Contact* contact = NewPairContact(sweep, cone);
    if (!contact) return nullptr;
    // Clamping keeps the time from going negative.
    SetTouch(*contact, point, n, AddScaled3(sweep.End(), n, -r), std::max(t / sweep.Length(), 0.0f));
    return Inserted(contact, list);
}

Contact* TestSweepMesh(const SphereSweep& sweep, const CollisionMesh& mesh, ContactList& list)
{
    const MeshData* data = mesh.Data();
    if (!data) return nullptr;
    // The sweep is rebuilt in the mesh's frame. Its radius and length are divided by the folded
    // scale, and Update applies the inverse placement.
    const float scale = mesh.FoldedScale();
    SphereSweep local;
    local.Set(sweep.Start(), sweep.Direction(), sweep.Radius() / scale, sweep.Length() / scale);
    local.Update(&mesh.InversePlacement(), 1, true);
    const Matrix44& placement = mesh.Placement();
    Contact* earliest = nullptr;
    for (int f = 0; f < data->faceCount; ++f) {
        const CollisionFace& face = data->faces[f];
        FaceTouch touch{};
        // The cheap bounds overlap comes first; the exact face test runs only when the bounds
        // meet.
        if (!face.bounds.Overlaps(local.WorldBounds()) || !TouchFace(local, *data, face, &touch)) continue;
        Contact* contact = NewPairContact(sweep, mesh, face.material);
        // An exhausted pool skips this face, but the remaining faces are still tested.
        if (!contact) continue;
        // Results go back through the placement. The normal is rotated and then normalised again,
        // since the placement can scale. Time is a fraction of the sweep, so it carries over
        // unchanged.
        SetTouch(*contact, TransformPoint3(touch.contactPoint, placement),
                 Unit3(RotateByMatrix(touch.normal, placement)), TransformPoint3(touch.firstPoint, placement),
                 touch.time);
        list.Insert(contact);
        if (!earliest || contact->time < earliest->time) earliest = contact;
    }
    return earliest;
}

Contact* TestBoxBox(const CollisionBox& first, const CollisionBox& second, ContactList& list)
{
    // A fresh entry marked untested is built on each call, so the separating-axis test keeps
    // nothing between calls.
    Physics::PairCacheEntry entry{0, 0, 0.0f, Physics::kPairUntested, -1, 0};
    if (!Physics::OrientedBoxSAT(SeparatingAxisBox(first), SeparatingAxisBox(second), entry)) return nullptr;
    return CentresContact(first, second, MatrixRow3(first.WorldMatrix(), 3), MatrixRow3(second.WorldMatrix(), 3),
                          list);
}

Contact* TestBoxSphere(const CollisionBox& box, const CollisionSphere& sphere, ContactList& list)
{
    const Matrix44& world = box.WorldMatrix();
    const Vector3 centre = MatrixRow3(world, 3);
    const Vector3 offset = Sub3(sphere.Centre(), centre);
    const float halfExtents[3] = {box.HalfExtents().x, box.HalfExtents().y, box.HalfExtents().z};
    float distanceSquared = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // This is the excess of the centre over the half extent along each axis, and their squares
        // sum to the squared distance from the box. The axes are taken as unit length. Example:
        // half extent 1 and offset 3 give an excess of 2, adding 4.
        const float excess = std::max(std::fabs(MatrixRow3(world, i).Dot(offset)) - halfExtents[i], 0.0f);
        distanceSquared += excess * excess;
    }
    // The comparison is strict, so a sphere that only grazes the box gives nothing, and a NaN sum
    // fails as well.
    if (!(distanceSquared < sphere.RadiusSquared())) return nullptr;
    return CentresContact(box, sphere, centre, sphere.Centre(), list);
}

Contact* TestBoxCone(const CollisionBox& box, CollisionCone& cone, ContactList& list)
{
    const Matrix44& world = box.WorldMatrix();
    const Vector3& h = box.HalfExtents();
    const Vector3 axis = MatrixRow3(world, 0);
    SphereSweep sweep;
    // The sweep starts at the centre of the -x face and runs 2·h.x along x, so it spans the box.
    // Example: h=(2,1,3) gives radius 2 and length 4.
    sweep.CopyIdentity(box);
    sweep.Set(AddScaled3(MatrixRow3(world, 3), axis, -h.x), axis, 0.5f * (h.y + h.z), 2.0f * h.x);
    const Matrix44 identity = IdentityMatrix44();
    // With the identity, the world coordinates given to Set stay as they are.
    sweep.Update(&identity, 1, true);
    Contact* contact = sweep.TestOverlap(cone, list);
    // The local sweep ends with this call, so the contact names the box as its first shape
    // instead.
    if (contact) contact->first = &box;
    return contact;
}

Contact* TestConeCone(const CollisionCone& first, const CollisionCone& second, ContactList& list)
{
    const SegmentPoints points =
        ClosestSegmentPoints(first.WorldPoint(), first.WorldFarEnd(), second.WorldPoint(), second.WorldFarEnd());
    // Each cone's radius is interpolated linearly to the closest point's parameter. Example: radii
    // 0 and 2 at s=0.5 give 1.
    const float reach = first.PointRadius() + (first.FarRadius() - first.PointRadius()) * points.s +
                        second.PointRadius() + (second.FarRadius() - second.PointRadius()) * points.t;
    if (points.distanceSquared > reach * reach) return nullptr;
    // Taken from the pool directly rather than through NewPairContact, so no materials are set.
    Contact* contact = GetCollisionManager()->AllocContact();
    if (!contact) return nullptr;
    contact->first = &first;
    contact->second = &second;
    contact->firstPoint = points.first;
    contact->secondPoint = points.second;
    contact->contactPoint = Midpoint3(points.first, points.second);
    contact->time = reach * reach - points.distanceSquared;
    return Inserted(contact, list);
}
