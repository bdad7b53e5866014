// Rink geometry: headings and sectors at their edges, compass sectors,
// rectangles, segment-circle crossings, actor measures and the unit
// conversions.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/rink/RinkGeometry.h"
#include "cmn/core/math/Angle.h"

#include <gtest/gtest.h>

#include <cmath>

using ZK::Math::kHalfPi;
using ZK::Math::kPi;
using ZK::Math::kTwoPi;
using ZK::Math::Vector2;
using ZK::Math::Vector3;

// Headings are measured in the XZ plane, clockwise seen from +y: +z is 0, +x is pi/2, -z is pi and
// -x is 3pi/2; a target straight above gives 0.
TEST(RinkGeometry, HeadingsRunFromPlusZTowardsPlusX)
{
    const Vector3 origin{0, 0, 0};
    const struct {
        Vector3 to;
        float heading;
    } cases[] = {
        {{0, 0, 1}, 0.0f}, {{1, 0, 0}, kHalfPi}, {{0, 0, -1}, kPi}, {{-1, 0, 0}, 3.0f * kHalfPi},
        {{0, 7, 0}, 0.0f},  // straight up: no ice-plane direction
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading);
        EXPECT_FLOAT_EQ(HeadingTo(origin, c.to), c.heading);
    }
    // SectorToHeading gives n times pi/4, wrapped into [0, 2pi): sector 8 gives 0 again and sector
    // -1 gives 2pi - pi/4.
    EXPECT_EQ(SectorToHeading(0), 0.0f);
    EXPECT_FLOAT_EQ(SectorToHeading(2), kHalfPi);
    EXPECT_EQ(SectorToHeading(8), 0.0f);
    EXPECT_FLOAT_EQ(SectorToHeading(-1), kTwoPi - kPi / 4.0f);
}

// The first edge is pi/8, about 0.3927, so 0.39 stays in octant 0 and 0.40 moves to 1; near the
// top, 2pi - 0.40 lies below the edge at 15pi/8 and 2pi - 0.39 above it, wrapping to octant 0.
TEST(RinkGeometry, OctantsHaveTheirEdgesAtOddMultiplesOfPiOverEight)
{
    const struct {
        const char* name;
        float heading;
        std::int32_t octant;
    } cases[] = {
        {"zero", 0.0f, 0},
        {"below the first edge", 0.39f, 0},
        {"above the first edge", 0.40f, 1},
        {"exactly half pi", kHalfPi, 2},
        {"exactly pi", kPi, 4},
        {"just below the last edge", kTwoPi - 0.40f, 7},
        {"just above the last edge", kTwoPi - 0.39f, 0},
        {"exactly two pi", kTwoPi, 0},
        {"negative", -kHalfPi, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetHeadingOctantRaw(c.heading), c.octant);
        // The raw and the record forms agree on every heading listed here, negatives and 2pi
        // included.
        EXPECT_EQ(GetRecordHeadingOctant(c.heading), c.octant);
    }
    // Mirroring maps n to (8 - n) mod 8, so 0 and 4 keep their place and 2 and 6 swap.
    for (std::int32_t n = 0; n < 8; ++n) EXPECT_EQ(MirrorOctant(n), (8 - n) % 8);

    const AITest::Skater roleZero(3, 0), roleOne(4, 1);
    EXPECT_EQ(GetHeadingOctant(&roleZero, kHalfPi), 2);
    // For role 1 the octant is mirrored: pi/2 gives 6 rather than 2, while heading 0 stays in
    // octant 0.
    EXPECT_EQ(GetHeadingOctant(&roleOne, kHalfPi), 6);
    EXPECT_EQ(GetHeadingOctant(&roleOne, 0.0f), 0);
}

// In the cases shown the sector is an axis one while the smaller delta is under half the larger,
// as (10, 4) gives 2 and (4, 10) gives 0, and diagonal once it reaches half, as (5, 10) gives 1;
// (0, 0) falls to sector 5 and sector 4 of 2.
TEST(RinkGeometry, CompassSectorsNeedADominantAxis)
{
    const struct {
        std::int32_t dx, dz, sector8, sector4;
    } cases[] = {
        {0, 10, 0, 0},  {10, 0, 2, 1},  {0, -10, 4, 2}, {-10, 0, 6, 3}, {10, 6, 1, 1},
        {10, 4, 2, 1},  {10, -6, 3, 1}, {-10, -6, 5, 3}, {-10, 6, 7, 3}, {4, 10, 0, 0},
        {5, 10, 1, 0},  {0, 0, 5, 2},   {-6, -10, 5, 2}, {6, -10, 3, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dz);
        EXPECT_EQ(CompassSector8(100, 200, 100 + c.dx, 200 + c.dz), c.sector8);
        EXPECT_EQ(CompassSector4(100, 200, 100 + c.dx, 200 + c.dz), c.sector4);
    }
    // The float forms truncate first: 9.9 and 4.9 become 9 and 4.
    EXPECT_EQ(CompassSector8F(0.0f, 0.0f, 9.9f, 4.9f), 2);
    // 0.5 and 0.9 both truncate to 0 and -9.9 to -9, leaving dx 0 and dz -9, so the four-way
    // sector is 2.
    EXPECT_EQ(CompassSector4F(0.5f, 0.5f, 0.9f, -9.9f), 2);
}

TEST(RinkGeometry, RectanglesMeasureTheLargerOvershoot)
{
    // The rectangle spans x from -10 to 10 and z from -20 to 20.
    const RinkRect rect{-10.0f, 20.0f, 10.0f, -20.0f};
    EXPECT_EQ(DistanceOutsideRect(0.0f, 0.0f, rect), 0.0f);
    EXPECT_EQ(DistanceOutsideRect(10.0f, -20.0f, rect), 0.0f);  // bounds included
    // The overshoot is 2 in x and 5 in z; the larger one, 5, is returned, not their sum or a
    // diagonal length.
    EXPECT_EQ(DistanceOutsideRect(-12.0f, 25.0f, rect), 5.0f);
    EXPECT_EQ(DistanceOutsideRect(-17.0f, 21.0f, rect), 7.0f);
    EXPECT_EQ(DistanceOutsideRect(0.0f, -23.0f, rect), 3.0f);
    // Grown by 2 the bounds become x up to 12 and z up to 22, bounds included; the middle
    // component is not checked, and 12.5 in x lands outside.
    EXPECT_TRUE(IsInsideGrownRect({12.0f, 0.0f, 22.0f}, rect, 2.0f));
    EXPECT_FALSE(IsInsideGrownRect({12.5f, 0.0f, 0.0f}, rect, 2.0f));
}

TEST(RinkGeometry, SegmentCircleCrossingsAreCountedAndOrdered)
{
    CircleCrossing first{}, second{};
    // Wholly inside the circle.
    EXPECT_EQ(SegmentCircleCrossings({-1, 0, 0}, {1, 0, 0}, 10.0f, &first, &second), 0);
    // With no crossing the first record is marked invalid, not left as it was.
    EXPECT_EQ(first.valid, 0);
    // Through it: both, the smaller fraction first.
    EXPECT_EQ(SegmentCircleCrossings({-20, 5, 0}, {20, 5, 0}, 10.0f, &first, &second), 2);
    EXPECT_EQ(first.valid, 1);
    EXPECT_EQ(second.valid, 1);
    EXPECT_FLOAT_EQ(first.t, 0.25f);
    EXPECT_FLOAT_EQ(first.point.x, -10.0f);
    EXPECT_EQ(first.point.y, 0.0f);
    EXPECT_FLOAT_EQ(second.t, 0.75f);
    // From inside out: one, in the first record.
    EXPECT_EQ(SegmentCircleCrossings({0, 0, 0}, {0, 0, 20}, 10.0f, &first, &second), 1);
    EXPECT_EQ(first.valid, 1);
    EXPECT_FLOAT_EQ(first.point.z, 10.0f);
    // A single crossing fills the first record and marks the second invalid.
    EXPECT_EQ(second.valid, 0);
    // Missing the circle, or no length.
    EXPECT_EQ(SegmentCircleCrossings({-20, 0, 11}, {20, 0, 11}, 10.0f, &first, &second), 0);
    // A segment of zero length gives no crossings even when its point sits on the circle.
    EXPECT_EQ(SegmentCircleCrossings({10, 0, 0}, {10, 0, 0}, 10.0f, &first, &second), 0);
    // About another centre.
    EXPECT_EQ(SegmentCircleCrossingsAt({80, 0, 100}, {120, 0, 100}, {100, 0, 100}, 10.0f), 2);
    EXPECT_EQ(SegmentCircleCrossingsAt({-20, 0, 0}, {20, 0, 0}, {100, 0, 100}, 10.0f), 0);
}

TEST(RinkGeometry, PointsAlongHeadings)
{
    // PointAtHeadingFrom2 takes the distance before the heading and PointAtHeadingFrom3 the
    // heading before the distance, so swapping them compiles but gives a wrong point.
    const Vector2 p2 = PointAtHeadingFrom2({1.0f, 2.0f}, 10.0f, kHalfPi);
    EXPECT_FLOAT_EQ(p2.x, 11.0f);
    EXPECT_NEAR(p2.y, 2.0f, 1e-5f);
    // The 3D form writes y as 0 (the input had 9) and heading pi moves z from 2 to 2 - 10 = -8.
    const Vector3 p3 = PointAtHeadingFrom3({1.0f, 9.0f, 2.0f}, kPi, 10.0f);
    EXPECT_NEAR(p3.x, 1.0f, 1e-5f);
    EXPECT_EQ(p3.y, 0.0f);
    EXPECT_FLOAT_EQ(p3.z, -8.0f);
    const Vector3 extent = HeadingExtent(-kHalfPi, 4.0f, 6.0f);
    EXPECT_FLOAT_EQ(extent.x, 4.0f);
    EXPECT_NEAR(extent.z, 0.0f, 1e-5f);
    EXPECT_EQ(VectorLength2({3.0f, 4.0f}), 5.0f);
    const Vector3 mid = Lerp3({0, 0, 0}, {10, 20, 30}, 0.5f);
    EXPECT_EQ(mid.y, 10.0f);
    // Each component ends at the target minus half the difference, the half capped at 20: x 10 - 5
    // = 5, y 100 - 20 = 80.
    const Vector3 step = StepTowardsClamped({0, 0, 0}, {10, 100, -10}, 0.5f, 20.0f);
    EXPECT_EQ(step.x, 5.0f);    // 10 - 5
    EXPECT_EQ(step.y, 80.0f);   // the step is capped at 20
    EXPECT_EQ(step.z, -5.0f);   // -10 - (-5)
}

TEST(RinkGeometry, ActorMeasuresUseTheBodyAndItsFacing)
{
    AITest::Skater a(1), b(2);
    a.PlacedBody().Place(100.0f, 50.0f, 200.0f, kHalfPi);  // faces +x
    b.PlacedBody().Place(103.0f, 0.0f, 204.0f);
    // a sits at (100, 200) and b at (103, 204) in the ice plane, giving 3^2 + 4^2 = 25 whatever
    // their heights.
    EXPECT_EQ(ActorDistanceSqXZ(&a, &b), 25.0f);  // height plays no part
    EXPECT_EQ(ActorDistanceSqXZ(&a, &a), 0.0f);
    EXPECT_EQ(ActorDistanceSqToPointXZ(&a, {100.0f, 0.0f, 210.0f}), 100.0f);
    // The 2D point is compared against the body's x and z, so its second component 200 meets z 200
    // and only the x gap of 1 remains.
    EXPECT_EQ(ActorDistanceSqToPoint2(&a, {101.0f, 200.0f}), 1.0f);
    EXPECT_EQ(DistanceSqXZ({0, 5, 0}, {3, -5, 4}), 25.0f);
    EXPECT_EQ(DistanceSq2({0, 0}, {3, 4}), 25.0f);

    // The heading is atan2 of the x and z gaps; an actor measured against itself gives 0.
    EXPECT_FLOAT_EQ(HeadingFromActorToActor(&a, &b), std::atan2(3.0f, 4.0f));
    EXPECT_EQ(HeadingFromActorToActor(&a, &a), 0.0f);
    EXPECT_FLOAT_EQ(HeadingFromActorTo(&a, {100.0f, 0.0f, 100.0f}), kPi);
    // Straight ahead of a body facing +x is relative heading 0; behind it, pi.
    EXPECT_EQ(RelativeHeadingTo(&a, {150.0f, 0.0f, 200.0f}), 0.0f);
    EXPECT_FLOAT_EQ(RelativeHeadingTo(&a, {50.0f, 0.0f, 200.0f}), kPi);
    // Sector 2 adds pi/2 to the facing of pi/2, giving pi.
    EXPECT_FLOAT_EQ(SectorHeadingFromActor(&a, 2), kPi);

    // The point ahead keeps the body's height of 50.
    const Vector3 ahead = PointAheadOfActor(&a, 10.0f);
    EXPECT_FLOAT_EQ(ahead.x, 110.0f);
    EXPECT_EQ(ahead.y, 50.0f);
    EXPECT_NEAR(ahead.z, 200.0f, 1e-4f);
    Vector3 out{0.0f, 7.0f, 0.0f};
    // Here the heading is absolute: 0 moves along +z although the body faces +x, and only x and z
    // are written.
    PointAtHeadingFromActor(&a, 10.0f, 0.0f, &out);
    EXPECT_EQ(out.x, 100.0f);
    EXPECT_EQ(out.y, 7.0f);  // left as it was
    EXPECT_EQ(out.z, 210.0f);
}

TEST(RinkGeometry, GoalMouthPointsArePushedOutToTheCircle)
{
    AITest::Net south(44, -4166.0f), north(45, 4166.0f);
    AITest::Skater skater(5);
    skater.SetNets(&north, &south);
    const float r2 = 100.0f * 100.0f;
    // 60 in front of the goal line at z = 4176, within r2 of the north net.
    const Vector3 pushed = AdjustGoalMouthPoint(&skater, -10.0f, 3.0f, 4116.0f, r2);
    // Pushed out to the circle of r2: 100^2 - 60^2 = 6400, so |x| becomes 80, taking the point's
    // sign.
    EXPECT_FLOAT_EQ(pushed.x, -80.0f);  // -sqrt(100^2 - 60^2)
    EXPECT_EQ(pushed.y, 3.0f);
    EXPECT_EQ(pushed.z, 4116.0f);
    // Too far in front of the line for the radius, behind the line, or away
    // from both nets: unchanged.
    EXPECT_EQ(AdjustGoalMouthPoint(&skater, -10.0f, 3.0f, 4000.0f, r2).x, -10.0f);
    EXPECT_EQ(AdjustGoalMouthPoint(&skater, -10.0f, 3.0f, 4180.0f, r2).x, -10.0f);
    // At x 90 and 60 in front, 90^2 + 60^2 = 11700 exceeds r2 = 10000.
    EXPECT_EQ(AdjustGoalMouthPoint(&skater, 90.0f, 3.0f, 4116.0f, r2).x, 90.0f);
    // The own net counts as well; x of 0 goes to the positive side.
    EXPECT_FLOAT_EQ(AdjustGoalMouthPoint(&skater, 0.0f, 0.0f, -4116.0f, r2).x, 80.0f);
}

TEST(RinkGeometry, UnitConversionsUseTheirExactFactors)
{
    // Exact equality holds only while each conversion is one multiplication by the same float
    // constant written here; 2 m gives 314.96 quarter inches and 2 s gives 60 steps.
    EXPECT_EQ(QuarterInchesToMetres(1000.0f), 1000.0f * 0.006350013f);
    EXPECT_EQ(MetresToQuarterInches(2.0f), 314.96f);
    EXPECT_EQ(StepsToSeconds(30.0f), 30.0f * 0.033333335f);
    EXPECT_EQ(SecondsToSteps(2.0f), 60.0f);
    EXPECT_EQ(StepSpeedToMetresPerSecond(10.0f), 10.0f * 0.1905004f);
    EXPECT_EQ(MetresPerSecondToStepSpeed(10.0f), 10.0f * 5.2493334f);
    // The speed conversions undo each other to within 1e-5.
    EXPECT_NEAR(MetresPerSecondToStepSpeed(StepSpeedToMetresPerSecond(7.0f)), 7.0f, 1e-5f);
}
