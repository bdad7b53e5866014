// The sector of a point as a skater sees it: measured from the body's
// heading, not its facing, and mirrored for role-one skaters.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/tactician/SectorHelpers.h"

#include <gtest/gtest.h>

TEST(SectorHelpers, OctantToPointFromTheHeading)
{
    struct Case {
        float heading;
        float x, z;  // the point; the skater stands at the origin
        std::int32_t role;
        std::int32_t octant;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 100.0f, 0, 0},   {0.0f, 100.0f, 0.0f, 0, 2},    {0.0f, 100.0f, 0.0f, 1, 6},
        {1.5707964f, 100.0f, 0.0f, 0, 0}, {0.0f, 0.0f, -100.0f, 0, 4}, {0.0f, -100.0f, 100.0f, 0, 7},
        {0.0f, -100.0f, 100.0f, 1, 1},
    };
    for (const Case& c : cases) {
        AITest::Skater skater(2, c.role);
        // The facing plays no part.
        skater.PlacedBody().Place(0.0f, 0.0f, 0.0f, 2.0f);
        skater.PlacedBody().SetHeading(c.heading);
        EXPECT_EQ(GetOctantToPoint(&skater, {c.x, 0.0f, c.z}), c.octant) << c.heading << ' ' << c.x << ' ' << c.z;
    }
}
