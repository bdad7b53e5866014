// Segments against a rectangle of the ice: the edge a segment enters
// through, segments wholly beside one edge, segments that pass by a corner,
// and ends truncated to whole units.
#include "cmn/ai/tactician/RectangleClip.h"

#include <gtest/gtest.h>

namespace {

// The crease box at the positive end: x -288 to 288, z 3888 to 4368.
constexpr RinkRect kBox{-288.0f, 4368.0f, 288.0f, 3888.0f};

}  // namespace

TEST(RectangleClip, TheEntryEdgeOfASegment)
{
    struct Case {
        const char* name;
        float x1, z1, x2, z2;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"up into the bottom", 0.0f, 3000.0f, 0.0f, 4000.0f, kRectangleEdgeBottom},
        {"down into the top", 100.0f, 4700.0f, 0.0f, 4000.0f, kRectangleEdgeTop},
        {"across from x min", -400.0f, 4000.0f, 400.0f, 4000.0f, kRectangleEdgeLeft},
        {"across from x max", 1000.0f, 4000.0f, 0.0f, 4000.0f, kRectangleEdgeRight},
        {"in through the bottom near a corner", -1000.0f, 3000.0f, 0.0f, 4000.0f, kRectangleEdgeBottom},
        {"in through x min near a corner", -1000.0f, 3700.0f, 0.0f, 4100.0f, kRectangleEdgeLeft},
        {"short of it", 0.0f, 3000.0f, 100.0f, 3500.0f, -1},
        {"beside it", 400.0f, 3000.0f, 500.0f, 5000.0f, -1},
        {"by the corner", -1000.0f, 3800.0f, 0.0f, 3000.0f, -1},
        {"from inside", 0.0f, 4000.0f, 0.0f, 5000.0f, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClipSegmentToRectangle(c.x1, c.z1, c.x2, c.z2, kBox), c.expected) << c.name;
    }
}

TEST(RectangleClip, EndsAreTruncatedToWholeUnits)
{
    // -288.5 lies beyond x min, -288 on it: the segment down the edge then
    // enters through the top.
    EXPECT_EQ(ClipSegmentToRectangle(-288.5f, 5000.0f, -288.5f, 3000.0f, kBox), kRectangleEdgeTop);
    EXPECT_EQ(ClipSegmentToRectangle(-289.0f, 5000.0f, -289.0f, 3000.0f, kBox), -1);
}

TEST(RectangleClip, TheDistanceToAnEdgeAndWhereTheSegmentCrossesIt)
{
    ZK::Math::Vector3 crossing{};
    EXPECT_FLOAT_EQ(DistanceToRectangleEdge(kRectangleEdgeBottom, {-1000.0f, 0.0f, 3000.0f},
                                            {0.0f, 0.0f, 4000.0f}, kBox, &crossing),
                    888.0f);
    EXPECT_FLOAT_EQ(crossing.x, -112.0f);
    EXPECT_FLOAT_EQ(crossing.z, 3888.0f);
    EXPECT_EQ(DistanceToRectangleEdge(kRectangleEdgeLeft, {-1000.0f, 0.0f, 3000.0f}, {0.0f, 0.0f, 4000.0f}, kBox,
                                      &crossing),
              -1.0f)
        << "crosses x min below the box";
    EXPECT_EQ(DistanceToRectangleEdge(kRectangleEdgeTop, {0.0f, 0.0f, 3000.0f}, {0.0f, 0.0f, 4000.0f}, kBox,
                                      &crossing),
              -1.0f)
        << "not beyond the top";
    EXPECT_EQ(DistanceToRectangleEdge(kRectangleEdgeBottom, {0.0f, 0.0f, 3000.0f}, {0.0f, 0.0f, 3500.0f}, kBox,
                                      &crossing),
              -1.0f)
        << "does not reach it";
}
