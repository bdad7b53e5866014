// The boards mesh helpers.
#include "cmn/ai/arena/RinkBoards.h"

#include "cmn/ai/arena/RinkZones.h"
#include "cmn/ai/rink/RinkGeometry.h"
#include "cmn/core/math/Angle.h"
#include "cmn/physics/MeshTree.h"

// Null until a mesh is set; AddBoardQuad and the surface queries do nothing without it.
Physics::MeshTree* g_boardsMesh = nullptr;
std::int32_t g_rinkLayout = kRinkLayoutNormal;
// The standard rink's until a rink is set up.
ZK::Math::Vector2 g_boardCornerCentres[kBoardCornerCount] = {
    {1080.0f, 3840.0f}, {-1080.0f, 3840.0f}, {1080.0f, -3840.0f}, {-1080.0f, -3840.0f}};

// The wide layout is the one counted as layout two.
bool IsRinkLayoutTwo() { return g_rinkLayout == kRinkLayoutWide; }

// Each centre sits r in from both boards of its corner, in the order +x+z, -x+z, +x-z, -x-z.
// Example: xMax 1000 and zMax 3000 with r 150 put centre 0 at (850, 2850).
void ComputeBoardCornerCentres()
{
    const RinkDimensions& rink = g_rinkDimensions;
    const float r = kBoardCornerRadius;
    g_boardCornerCentres[0] = {rink.xMax - r, rink.zMax - r};
    g_boardCornerCentres[1] = {rink.xMin + r, rink.zMax - r};
    g_boardCornerCentres[2] = {rink.xMax - r, rink.zMin + r};
    g_boardCornerCentres[3] = {rink.xMin + r, rink.zMin + r};
}

void AddBoardQuad(const ZK::Math::Vector3& c0, const ZK::Math::Vector3& c1, const ZK::Math::Vector3& c2,
                  const ZK::Math::Vector3& c3)
{
    if (g_boardsMesh) g_boardsMesh->AddQuad(c0, c1, c2, c3);
}

void AddBoardCornerWall(const ZK::Math::Vector2& centre, float startHeading, float radius, float bottom, float top,
                        std::int32_t segments)
{
    // The segments split a quarter turn evenly: 4 segments give steps of pi/8, and each segment
    // adds one quad.
    const float step = ZK::Math::kHalfPi / static_cast<float>(segments);
    float heading = startHeading;
    ZK::Math::Vector2 p0 = PointAtHeadingFrom2(centre, radius, heading);
    for (std::int32_t i = 1; i <= segments; ++i) {
        // Accumulated, not wrapped: the arc ends a quarter turn on.
        heading += step;
        const ZK::Math::Vector2 p1 = PointAtHeadingFrom2(centre, radius, heading);
        // Each quad goes from bottom to top at p0, then from top to bottom at p1; p1 becomes the
        // next quad's p0, so the walls join without gaps.
        AddBoardQuad({p0.x, bottom, p0.y}, {p0.x, top, p0.y}, {p1.x, top, p1.y}, {p1.x, bottom, p1.y});
        p0 = p1;
    }
}

void DestroyBoardsMesh()
{
    // Cleared after deletion so that later adds and queries see no mesh.
    delete g_boardsMesh;
    g_boardsMesh = nullptr;
}
