// The rink's 3 x 3 cells on the standard and the wide rink, and the skaters'
// nearest-surface test with its per-frame cache and its centre-cell short cut,
// and the extended bounds beyond the boards.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/arena/RinkZones.h"

#include <gtest/gtest.h>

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

    g_rinkDimensions = {-2400.0f, 2400.0f, -4800.0f, 4800.0f, 4800.0f};
    EXPECT_EQ(ClassifyRinkZone9({1300.0f, 0.0f, 0.0f}), 4);
    EXPECT_EQ(ClassifyRinkZone9({1440.0f, 0.0f, 0.0f}), 3);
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
