// Writer of the collision shape library's shape files (".gld"), a format the
// program only reads: a tree of shape descriptions becomes the header, the
// records (each parent before its children, a box's inner shape right after
// the box) and the string pool at the end. Also used by the fuzz seed
// writer, so it depends on nothing but the standard library and the
// program's inline byte-order helpers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class GldTag { Cone, Group, Hull, Mesh, Box, Skeleton, SphereGroup, Pair };

using GldPoint = std::array<float, 3>;

struct GldFace {
    GldPoint min{};
    GldPoint max{};
    std::string material = "test";
    std::vector<std::uint16_t> vertices;    // one per edge
    std::vector<std::uint16_t> edgePlanes;  // one per edge
    std::int16_t plane = 0;
    // Written in place of edgePlanes.size() when set (to damage a file).
    int edgeCountOverride = -1;
};

struct GldShape {
    GldTag tag = GldTag::Group;
    std::string name = "unnamed";
    std::string material = "test";
    // Cone.
    GldPoint point{};
    GldPoint direction{};
    float length = 0.0f;
    float pointRadius = 0.0f;
    float farRadius = 0.0f;
    // Box: rows x axis, y axis, z axis, translation; the inner shape is
    // children[0].
    std::array<float, 16> matrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    GldPoint halfExtents{};
    // Group, pair (two), skeleton (with a bone name each) and box (one).
    std::vector<GldShape> children;
    std::vector<std::string> bones;
    // Sphere group: centre x, y, z and radius.
    std::vector<std::array<float, 4>> spheres;
    // Hull and mesh: planes are normal x, y, z and d.
    std::vector<GldPoint> vertices;
    std::vector<std::array<float, 4>> planes;
    std::vector<GldFace> faces;
};

struct GldImage {
    std::vector<unsigned char> bytes;
    // Each record's first byte, in the order written (the root first).
    std::vector<std::size_t> records;
    std::size_t pool = 0;
};

GldImage WriteShapeFile(const GldShape& root);

// Small builders of the usual shapes.
GldShape GldCone(const std::string& name, const std::string& material, GldPoint point, GldPoint direction,
                 float length, float pointRadius, float farRadius);
// An axis-aligned box centred at the point, with its inner shape.
GldShape GldBox(const std::string& name, const std::string& material, GldPoint centre, GldPoint halfExtents,
                GldShape inner);
GldShape GldSpheres(const std::string& name, const std::string& material,
                    std::vector<std::array<float, 4>> spheres);
GldShape GldGroup(const std::string& name, std::vector<GldShape> children);
GldShape GldSkeleton(const std::string& name, std::vector<std::string> bones, std::vector<GldShape> children);
GldShape GldPair(const std::string& name, GldShape first, GldShape second);
// One square face in the plane y = 0 facing +y, from (x0, 0, z0) to
// (x1, 0, z1), with its four edge planes facing out.
GldShape GldSquare(GldTag tag, const std::string& name, const std::string& material, float x0, float z0, float x1,
                   float z1);

// A skeleton body with a record of every tag, written in this order: 0 the
// skeleton "body" (bones "Hips", "Head", "LHand"); 1 the group "torso"; 2 the
// box "_chest" (HardPadding, centre (0, 40, 0), half extents (10, 20, 5));
// 3 its inner spheres; 4 the cone "_lUpArm" (SoftPadding, from (0, 60, 0)
// along x, length 30, radii 4 and 3); 5 the pair "head"; 6 the hull "_mask"
// (Cage, a square of -5 to 5, its face Helmet); 7 the mesh "_cage" (Cage, a
// square of 0 to 2, its face Helmet); 8 the spheres "_lLoArm" of an unknown
// material, one at (1, 2, 3) of radius 4.
GldShape GldEveryTag();
