// The rink's boards as the collision mesh of quads that the AI's surface
// queries and the puck test against, and the rink layout they are built for.
// The rink set-up of the match builds the mesh from the rink's extents
// (g_rinkDimensions) with these helpers: straight walls as single quads and
// each rounded corner as a quarter circle of quads about its corner centre,
// 960 inside both walls. Every quad stands vertically with its normal
// towards the ice. Quarter-inches.
#pragma once

#include "cmn/core/math/Vector.h"

#include <cstdint>

namespace Physics {
class MeshTree;
}

enum RinkLayout : std::int32_t {
    kRinkLayoutNormal = 1,
    kRinkLayoutWide = 2,
    // One end only, from the blue-line depth 1324 to the end boards.
    kRinkLayoutHalf = 3,
};

inline constexpr float kBoardCornerRadius = 960.0f;
inline constexpr float kBoardHeight = 168.0f;
inline constexpr std::int32_t kBoardCornerSegments = 8;
inline constexpr std::int32_t kBoardCornerCount = 4;

// Null while no rink is set up.
extern Physics::MeshTree* g_boardsMesh;
extern std::int32_t g_rinkLayout;
// (x, z) of the corners: 1 at (x max, z max), 2 at (x min, z max), 3 at
// (x max, z min), 4 at (x min, z min), in that order.
extern ZK::Math::Vector2 g_boardCornerCentres[kBoardCornerCount];

bool IsRinkLayoutTwo();
// The corner centres from the current extents.
void ComputeBoardCornerCentres();
// One quad of the boards mesh, its corners in this order (nothing without a
// mesh).
void AddBoardQuad(const ZK::Math::Vector3& c0, const ZK::Math::Vector3& c1, const ZK::Math::Vector3& c2,
                  const ZK::Math::Vector3& c3);
// n quads from height y0 to y1 along the arc of radius r about the centre
// (x, z), from heading a a quarter turn on.
void AddBoardCornerWall(const ZK::Math::Vector2& centre, float startHeading, float radius, float bottom, float top,
                        std::int32_t segments);
// Destroys the mesh when there is one; the pointer is null afterwards.
void DestroyBoardsMesh();
