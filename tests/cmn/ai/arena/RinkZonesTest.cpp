// The rink's 3 x 3 cells on the standard and the wide rink, the zone
// margins, the blue lines' edges with the puck's radius, the attacking
// zone's cells, the skaters' nearest-surface test with its per-frame cache
// and its centre-cell short cut, and the extended bounds beyond the boards.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/arena/RinkBoards.h"
#include "cmn/ai/arena/RinkZones.h"
#include "cmn/ai/playerai/PlayerAI.h"
#include "cmn/ai/skaterplay/MatchAIGlobals.h"
#include "cmn/ai/tables/ActorTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

TEST(RinkZones, CellsOfTheStandardAndTheWideRink)
{
    AITest::KeepGlobal<RinkDimensions> rink(g_rinkDimensions);
    struct Case {
        float x, z;
        std::int32_t cell;
    };
    const Case standard[] = {
        {0.0f, 0.0f, 4},      {-1500.0f, 4000.0f, 2}, {1500.0f, -4000.0f, 6}, {1080.0f, 0.0f, 3},
        {1079.0f, 0.0f, 4},   {-1080.0f, 0.0f, 4},    {-1081.0f, 0.0f, 5},    {0.0f, 3840.0f, 4},
        {0.0f, 3841.0f, 1},   {0.0f, -3840.0f, 7},    {2000.0f, 4500.0f, 0},  {-2000.0f, -4500.0f, 8},
    };
    for (const Case& c : standard) EXPECT_EQ(ClassifyRinkZone9({c.x, 0.0f, c.z}), c.cell) << c.x << ' ' << c.z;

    ZK::Math::Vector2 corners[kBoardCornerCount];
    std::copy(std::begin(g_boardCornerCentres), std::end(g_boardCornerCentres), std::begin(corners));
    g_rinkDimensions = {-2400.0f, 2400.0f, -4800.0f, 4800.0f, 4800.0f};
    ComputeBoardCornerCentres();
    EXPECT_EQ(ClassifyRinkZone9({1300.0f, 0.0f, 0.0f}), 4);
    EXPECT_EQ(ClassifyRinkZone9({1440.0f, 0.0f, 0.0f}), 3);
    std::copy(std::begin(corners), std::end(corners), std::begin(g_boardCornerCentres));

    for (std::int32_t cell = 0; cell < 9; ++cell)
        EXPECT_EQ(IsCornerZone(cell), cell == 0 || cell == 2 || cell == 6 || cell == 8) << cell;
}

TEST(RinkZones, MarginsAndBlueLineEdges)
{
    AITest::KeepGlobal<MatchAIGlobals> globals(g_matchAIGlobals);
    AITest::KeepGlobal<tPuck*> puckPointer(g_aiPuck);
    EXPECT_EQ(GetZoneDistanceMargin({0.0f, 0.0f, -120.0f}, 3), 168.0f);
    EXPECT_EQ(GetZoneDistanceMargin({0.0f, 0.0f, 1440.0f}, 3), 168.0f);
    EXPECT_EQ(GetZoneDistanceMargin({0.0f, 0.0f, 119.0f}, 3), 552.0f);
    EXPECT_EQ(GetZoneDistanceMargin({0.0f, 0.0f, 1441.0f}, 3), 552.0f);
    EXPECT_EQ(GetZoneDistanceMargin({0.0f, 0.0f, 500.0f}, 2), 552.0f);
    g_matchAIGlobals.offsideEdge = 0;
    EXPECT_EQ(GetBlueLineOffset(), 1348.0f);
    g_matchAIGlobals.offsideEdge = 1;
    EXPECT_EQ(GetBlueLineOffset(), 1300.0f);
    EXPECT_EQ(GetBlueLineFactor(), 1.25f);

    // The puck (radius 12) beyond 1324 + 30 + 12 = 1366, inside below 1282.
    g_aiPuck = nullptr;
    EXPECT_FALSE(IsPuckBeyondBlueLine());
    EXPECT_FALSE(IsPuckInsideBlueLine());
    EXPECT_TRUE(IsPastBlueLineEdge(100.0f, 110.0f, 10.0f, 0));  // 110 - 12.5 < 100
    AITest::Puck puck;
    g_aiPuck = &puck;
    struct Case {
        float z;
        bool beyond, inside;
    };
    const Case cases[] = {{1367.0f, true, false}, {-1366.0f, false, false}, {1281.0f, false, true},
                          {-1282.0f, false, false}, {0.0f, false, true}};
    for (const Case& c : cases) {
        puck.PlacedBody().Place(0.0f, 6.0f, c.z);
        EXPECT_EQ(IsPuckBeyondBlueLine(), c.beyond) << c.z;
        EXPECT_EQ(IsPuckInsideBlueLine(), c.inside) << c.z;
    }
    // The margin x 1.25 and the radius 12 on the side the edge names.
    EXPECT_TRUE(IsPastBlueLineEdge(1300.0f, 1324.0f, 10.0f, 0));   // 1324 - 24.5 < 1300
    EXPECT_FALSE(IsPastBlueLineEdge(1300.0f, 1325.0f, 10.0f, 0));
    EXPECT_TRUE(IsPastBlueLineEdge(1300.0f, 1275.0f, 10.0f, 1));   // 1275 + 24.5 < 1300
    EXPECT_FALSE(IsPastBlueLineEdge(1300.0f, 1276.0f, 10.0f, 1));
    EXPECT_TRUE(IsPastBlueLineEdge(1300.0f, 1299.0f, 10.0f, 2));
    EXPECT_FALSE(IsPastBlueLineEdge(1300.0f, 1300.0f, 10.0f, 7));

    RinkZoneRecord record{{1, 2, 3, 4, 5, 6}};
    InitZoneRecord(&record);
    EXPECT_EQ(record.words[0], 0);
    EXPECT_EQ(record.words[5], 3);
    ClearZoneRecord(&record);
    EXPECT_EQ(record.words[5], 0);
}

TEST(RinkZones, CellsOfTheAttackingZone)
{
    AITest::KeepGlobal<MatchAIGlobals> globals(g_matchAIGlobals);
    // Attacking the net at negative z the own frame is (x, -z).
    AITest::Net attacked(44, -4166.0f), own(45, 4166.0f);
    AITest::Skater skater(3);
    skater.SetNets(&attacked, &own);
    PlayerAI record(&skater);
    skater.SetPlayerAI(&record);
    EXPECT_EQ(GetAttackZoneCell(nullptr, 0), -1);

    // w = 4080 / 4 - 96 = 924; the slot begins at 2966.
    struct Case {
        float x, z;
        std::int32_t cell;
    };
    const Case cases[] = {{0.0f, 3000.0f, 2}, {0.0f, 2000.0f, 6},  {-925.0f, 2966.0f, 1}, {-924.0f, 4000.0f, 2},
                          {1.0f, 4000.0f, 3}, {924.0f, 4000.0f, 3}, {925.0f, 4000.0f, 4},  {-925.0f, 2000.0f, 5},
                          {924.0f, 1325.0f, 6}, {925.0f, 2965.0f, 7}, {0.0f, 1324.0f, -1}, {0.0f, 1323.0f, 8},
                          {0.0f, -3000.0f, 8}};
    for (const Case& c : cases) {
        skater.PlacedBody().Place(c.x, 0.0f, -c.z);
        record.UpdateFrames();
        EXPECT_EQ(GetAttackZoneCell(&skater, 1), c.cell) << c.x << ' ' << c.z;
    }

    // The mirrored frame (-x, -z) for its own team, and with no team given
    // when the puck zone names the other team.
    skater.PlacedBody().Place(0.0f, 0.0f, 3000.0f);
    record.UpdateFrames();
    EXPECT_EQ(GetAttackZoneCell(&skater, 1), 8);
    EXPECT_EQ(GetAttackZoneCell(&skater, 0), 2);
    g_matchAIGlobals.puckZone.team = 1;
    EXPECT_EQ(GetAttackZoneCell(&skater, -1), 2);
    g_matchAIGlobals.puckZone.team = 0;
    EXPECT_EQ(GetAttackZoneCell(&skater, -1), 8);
}

TEST(RinkZones, NearSurfaceIsAskedOncePerFrame)
{
    AITest::KeepGlobal<MatchRecord> match(g_matchRecord);
    g_matchRecord.frameCounter = 100;
    AITest::Skater skater(1);
    skater.PlacedBody().Place(0.0f, 0.0f, 0.0f);
    skater.CacheNearestSurface(100.0f);
    // Below 960 the centre cell answers no without a query.
    EXPECT_FALSE(skater.IsNearSurface(900.0f));
    // From 960 on the frame's cached answer counts, whatever the radius.
    EXPECT_TRUE(skater.IsNearSurface(960.0f));
    EXPECT_TRUE(skater.IsNearSurface(2000.0f));
    // Outside the centre cell small radii use the cache too.
    skater.PlacedBody().Place(-1800.0f, 0.0f, 0.0f);
    EXPECT_TRUE(skater.IsNearSurface(480.0f));
    EXPECT_FALSE(skater.IsNearSurface(100.0f));  // not strictly beyond the wall
    // The next frame asks again; no wall is near without the boards mesh.
    g_matchRecord.frameCounter = 101;
    EXPECT_FALSE(skater.IsNearSurface(2000.0f));
}

TEST(RinkZones, TheExtendedBoundsLie2400BeyondTheBoards)
{
    AITest::KeepGlobal<RinkDimensions> rink(g_rinkDimensions);
    AITest::KeepGlobal<ExtendedRinkBounds> bounds(g_extendedRinkBounds);
    SetExtendedBounds();
    EXPECT_EQ(g_extendedRinkBounds.x, 4440.0f);
    EXPECT_EQ(g_extendedRinkBounds.z, 7200.0f);
    g_rinkDimensions.xMax = 2400.0f;  // the wide rink
    SetExtendedBounds();
    EXPECT_EQ(g_extendedRinkBounds.x, 4800.0f);
}
