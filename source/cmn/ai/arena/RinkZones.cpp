// Rink dimensions, cells and zones.
#include "cmn/ai/arena/RinkZones.h"

#include "cmn/ai/actors/CanSkate.h"
#include "cmn/ai/actors/Puck.h"
#include "cmn/ai/arena/RinkBoards.h"
#include "cmn/ai/bodies/Trajectory.h"
#include "cmn/ai/playerai/PlayerAI.h"
#include "cmn/ai/rink/RinkGeometry.h"
#include "cmn/ai/skaterplay/MatchAIGlobals.h"
#include "cmn/ai/tables/ActorTables.h"

#include <cmath>

namespace {

// Scaled by kBlueLineFactor and widened by the puck's radius, this half width gives the band
// around kBlueLineDepth where the puck counts as on the line.
constexpr float kZoneBlueLineHalfWidth = 24.0f;
constexpr float kZoneMarginNear = 168.0f;
constexpr float kZoneMarginFar = 552.0f;
constexpr float kBlueLineFactor = 1.25f;
constexpr float kBlueLineOffsetEdge = 1300.0f;
constexpr float kBlueLineOffsetPlain = 1348.0f;
// The depth between the blue line and the end boards, 96 short of their
// middle, where the slot of the attacking zone begins.
constexpr float kAttackSlotDepth = (kRinkHalfLength - kBlueLineDepth) * 0.5f - 96.0f + kBlueLineDepth;

// 0 without a puck, so IsPastBlueLineEdge still answers when no puck is on the ice.
float PuckRadiusOrZero() { return g_aiPuck ? g_aiPuck->GetRadius() : 0.0f; }

// The blue lines' outer edges widened by the puck.
float BlueLineReach() { return kBlueLineDepth + kZoneBlueLineHalfWidth * kBlueLineFactor + PuckRadiusOrZero(); }

}  // namespace

RinkDimensions g_rinkDimensions = {-2040.0f, 2040.0f, -4800.0f, 4800.0f, 4080.0f};
ExtendedRinkBounds g_extendedRinkBounds = {};

std::int32_t ClassifyRinkZone9(const ZK::Math::Vector3& point)
{
    // Centre 0 is the (x max, z max) corner and centre 3 the (x min, z min) one, so together they
    // bound every row and column.
    const float xHigh = g_boardCornerCentres[0].x, zHigh = g_boardCornerCentres[0].y;
    const float xLow = g_boardCornerCentres[3].x, zLow = g_boardCornerCentres[3].y;
    const std::int32_t row = point.z > zHigh ? 0 : point.z > zLow ? 3 : 6;
    const std::int32_t column = point.x < xLow ? 2 : point.x < xHigh ? 1 : 0;
    // E.g. z above zHigh and x below xLow gives 0 + 2 = 2, a corner cell.
    return row + column;
}

bool IsCornerZone(std::int32_t cell) { return cell == 0 || cell == 2 || cell == 6 || cell == 8; }

float GetZoneDistanceMargin(const ZK::Math::Vector3& point, std::int32_t kind)
{
    const float depth = std::fabs(point.z);
    // E.g. kind 3 at z = -600: |z| = 600 lies within 120-1440, so the margin is 168.
    return kind == 3 && depth >= 120.0f && depth <= 1440.0f ? kZoneMarginNear : kZoneMarginFar;
}

float GetBlueLineOffset() { return g_matchAIGlobals.offsideEdge ? kBlueLineOffsetEdge : kBlueLineOffsetPlain; }

float GetBlueLineFactor() { return kBlueLineFactor; }

bool IsPuckBeyondBlueLine()
{
    // The puck must be beyond 1324 + 30 + r = 1354 + r for puck radius r, at either end, since z
    // is taken absolute.
    return g_aiPuck && std::fabs(g_aiPuck->GetBody()->GetPosition().z) > BlueLineReach();
}

bool IsPuckInsideBlueLine()
{
    // The puck must be short of 1324 - 30 - r = 1294 - r, so a puck straddling a line is neither
    // beyond nor inside.
    return g_aiPuck && std::fabs(g_aiPuck->GetBody()->GetPosition().z) <
                           kBlueLineDepth - kZoneBlueLineHalfWidth * kBlueLineFactor - PuckRadiusOrZero();
}

bool IsPastBlueLineEdge(float limit, float z, float margin, std::int32_t side)
{
    // E.g. margin 24 gives reach 30 + r, and side 0 then tests z - 30 - r against the limit.
    const float reach = margin * kBlueLineFactor + PuckRadiusOrZero();
    switch (side) {
    case 0: return z - reach < limit;
    case 1: return z + reach < limit;
    default: return z < limit;
    }
}

std::int32_t GetAttackZoneCell(const tCanSkate* actor, std::int32_t team)
{
    const PlayerAI* record = actor ? actor->GetPlayerAI() : nullptr;
    if (!record) return -1;
    // With team -1, the puck zone's team decides which frame is read.
    const bool mirrored = team != -1 ? team == actor->GetTeam() : actor->GetTeam() != g_matchAIGlobals.puckZone.team;
    const float x = mirrored ? record->GetMirroredFrameX() : record->GetOwnFrameX();
    const float z = mirrored ? record->GetMirroredFrameZ() : record->GetOwnFrameZ();
    // For the default width 4080: 1020 - 96 = 924.
    const float w = g_rinkDimensions.width * 0.25f - 96.0f;
    if (z < kBlueLineDepth) return 8;
    // Beyond the slot depth, x = -1000 gives cell 1 and x = 500 gives cell 3.
    if (z >= kAttackSlotDepth) return x < -w ? 1 : x <= 0.0f ? 2 : x <= w ? 3 : 4;
    if (z > kBlueLineDepth) return x < -w ? 5 : x <= w ? 6 : 7;
    // Reached only when z is exactly kBlueLineDepth.
    return -1;
}

void ClearZoneRecord(RinkZoneRecord* record) { *record = {}; }

void InitZoneRecord(RinkZoneRecord* record)
{
    ClearZoneRecord(record);
    // Set after the clear, since the clear would zero it.
    record->words[5] = 3;
}

void SetExtendedBounds()
{
    constexpr float kExtendedBeyondBoards = 2400.0f;
    // The default extents give 2040 + 2400 = 4440 and 4800 + 2400 = 7200; only the maximum sides
    // are kept.
    g_extendedRinkBounds = {g_rinkDimensions.xMax + kExtendedBeyondBoards, g_rinkDimensions.zMax + kExtendedBeyondBoards};
}
