// The exact tests between two shapes in the world, behind the cells of the
// overlap table (PairDispatch.cpp). When the shapes touch, a test takes
// contacts from the collision manager's pool, fills them and inserts them
// into the list by time, and returns the first new one (null when they do not
// touch or the pool is used up).
//
// For a sweep (start S, unit direction D, radius r, length L, end E) the
// sphere's centre at parameter t is S + tD, and the contact time is t / L
// unless a test says otherwise. The normal points from the second shape
// towards the first (the sweep); the contact point lies on the second shape,
// the first point is E - r x normal, and the depth is minus the signed
// distance of the first point to the contact plane, so a sweep that ends
// inside the surface has a positive depth. Every contact records both shapes
// and their materials.
#pragma once

class CollisionBox;
class CollisionCone;
class CollisionMesh;
class CollisionSphere;
class ContactList;
class SphereSweep;
struct Contact;

// A slab test of the centre line against the box grown by r, on the box's
// axes. A sweep that starts more than r deep inside gives a contact at time 0
// with the normal of the entering face reversed and no depth. Times count
// in units of r + L.
Contact* TestSweepBox(const SphereSweep& sweep, const CollisionBox& box, ContactList& list);
// A start already overlapping gives a contact at time 0 with its depth.
Contact* TestSweepSphere(const SphereSweep& sweep, const CollisionSphere& sphere, ContactList& list);
// Against the end spheres first (a touch counts only beyond its end's cap
// plane), then against the side, grown by r; a side whose radii are equal is
// a cylinder.
Contact* TestSweepCone(const SphereSweep& sweep, const CollisionCone& cone, ContactList& list);
// In the mesh's frame, against every face whose bounds meet the sweep's:
// inside a face, or else at the nearest point of its boundary. A contact for
// each face touched; the earliest is returned.
Contact* TestSweepMesh(const SphereSweep& sweep, const CollisionMesh& mesh, ContactList& list);
// Separating axes; a contact at time 0 between the centres, with no plane or
// depth.
Contact* TestBoxBox(const CollisionBox& first, const CollisionBox& second, ContactList& list);
// The sphere's centre against the box on the box's axes; as box against box.
Contact* TestBoxSphere(const CollisionBox& box, const CollisionSphere& sphere, ContactList& list);
// The box as a sweep along its x axis (its radius the mean of the other two
// half extents) against the cone through the dispatch (which may finish the
// cone's bounds); the contact's first shape is the box.
Contact* TestBoxCone(const CollisionBox& box, CollisionCone& cone, ContactList& list);
// The closest points of the two axes; a contact between them whose time is
// how far the radii overlap (the square of their sum less the squared
// distance), with no materials, plane or depth.
Contact* TestConeCone(const CollisionCone& first, const CollisionCone& second, ContactList& list);
