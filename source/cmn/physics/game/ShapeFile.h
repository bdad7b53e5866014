// The shape files (".gld") of the collision shape library: one tree of shape
// records per piece of equipment, and the names in it that the loader asks a
// resolver about.
//
// All numbers are 32-bit little-endian, floats IEEE single precision. The
// file header holds at 8 the file offset of the string pool (NUL-terminated
// names) and at 12 the file offset of the root record. Every record starts
// with 16 bytes: a four-character tag (as a 32-bit value: "CONE" reads "ENOC"
// in the file), the pool offsets of its name and of its material's name, and
// a word not read. Offsets inside a record count from the record's first
// byte. Payloads by tag:
//   "CONE" point (16), direction (28), length (40), radius at the point (44)
//          and at the far end (48);
//   "GGRP" child count N (16), N child offsets (20);
//   "HULL", "MESH" a use count (16, not read), vertex count and offset (20,
//          24; 12 bytes each), face count and offset (28, 32; 40 bytes
//          each), the offsets of the 16-bit vertex-index and edge-plane-index
//          arrays (36, 40), plane count and offset (44, 48; normal and d).
//          A face: bounding box min and max (0, 12), the pool offset of its
//          material's name (24; a "MESH" face takes the mesh's material
//          instead), its first vertex index and first edge-plane index as
//          entries of the two arrays (28, 32), its own plane (36) and its
//          edge count (38), both signed 16-bit;
//   "OBB " a 4 x 4 matrix (16), half extents (80), a word not read (92) and
//          the inner shape's record right after (96);
//   "SKEL" child count N (16), N pairs of a child offset and the pool offset
//          of its bone's name (20);
//   "SPHG" a use count (16, not read), sphere count N (20), a word not read
//          (24), N spheres of centre and radius (28);
//   "SPHM" a word not read (16), the offsets of the first and second child
//          (20, 24).
//
// The image is only read: every offset and count is checked against it
// before it is followed, and the shapes copy what they keep, apart from
// their names, which point into the string pool (the image must outlive the
// shapes).
#pragma once

#include <cstdint>

struct SurfaceMaterial;

// What a shape file asks its resolver about.
enum ShapeNameKind : int {
    kShapeNameBone = 0,      // the skeleton bone index of a bone's name
    kShapeNameMaterial = 1,  // the surface material of a material's name
    kShapeNameBodyPart = 2,  // the body-part id of a shape's name
};

// Answers for the kind through outIndex or outMaterial; false when the name
// has no answer of that kind.
using ShapeNameResolver = bool (*)(int kind, const char* name, int* outIndex, const SurfaceMaterial** outMaterial);

struct ShapeFileOptions {
    ShapeNameResolver resolver;
    // The goalie's stick: its blade is tilted to the goalie's grip.
    bool goalieStick = false;
};
