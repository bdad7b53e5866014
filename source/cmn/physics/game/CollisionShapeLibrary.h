// The collision shape library: the shapes of the players' bodies, sticks and
// goalie gear and of the goal net for one match, read from the archive
// "gamedata/geomlib.bnd", which holds one shape file (ShapeFile.h) per piece
// of equipment. The archive image stays loaded while the shapes live: their
// names point into it.
#pragma once

#include <cstdint>

class CollisionShape;
struct SurfaceMaterial;
namespace SYSTEM {
class SystemAllocator;
}

enum CollisionShapeSlot : int {
    kShapePlayerBody,
    kShapePlayerStick,
    kShapeGoalieBody,
    kShapeGoalieStick,
    kShapeLeftBlocker,
    kShapeRightBlocker,
    kShapeLeftTrapper,
    kShapeRightTrapper,
    kShapeNet,
    kShapeSlotCount,
};

// The root shape of the slot; null when it is not loaded.
CollisionShape* GetCollisionShape(CollisionShapeSlot slot);

// The resolver of the library's shape files: bone names through the body
// skeleton (an unknown bone gives bone 0), materials by exact name (an
// unknown one gives the first, "test"; always found), body parts by exact
// name (out index -1 and false for none); other kinds fail.
bool ResolveShapeName(int kind, const char* name, int* outIndex, const SurfaceMaterial** outMaterial);

// From the match set-up, after the collision manager's Init: loads the
// archive whole (the game heap, when given, is in its raw-allocation mode
// meanwhile) and the eight equipment files into their slots; only when the
// archive holds "debris.gld" the net and the six detailed bodies
// (DetailedBody.h). A library already loaded is released first, with its
// bodies. A missing archive loads nothing; a missing or malformed file
// leaves its slot empty.
void LoadCollisionShapeLibrary(SYSTEM::SystemAllocator* gameHeap);
// Frees the shapes and the archive image; the match end releases them with
// the bodies (ReleaseCollisionBodies).
void ReleaseCollisionShapeLibrary();
