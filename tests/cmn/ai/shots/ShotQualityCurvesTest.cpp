// Shot quality: the five curves of the set, their lookups at and beyond
// their ends and between points, the terms read from a shooter, his net and
// the puck, and the weighted total.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/shots/ShotLaunch.h"
#include "cmn/ai/shots/ShotQualityCurves.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/core/math/Angle.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Each test gets a fresh curve set, a global puck pointer aimed at the test puck, and a shooter
// attacking the net at z +4166.
class ShotQualityCurvesTest : public ::testing::Test {
protected:
    ShotQualityCurvesTest()
    {
        EXPECT_TRUE(CreateShotQualityCurves());
        g_aiPuck = &puck_;
        shooter_.SetNets(&attackedNet_, &ownNet_);
        shooter_.SetAttacksPositiveEnd(true);
    }
    // Tests that destroy the set themselves make this call return false, and nothing checks that
    // result.
    ~ShotQualityCurvesTest() override { DestroyShotQualityCurves(); }

    // Puts every term at the top of its curve: speed past the 120 mph end, net distance 300 inside
    // the flat start that reaches to 480, the shooter straight on, and the puck at 3900 on the
    // net's axis.
    void PlaceForMaxima()
    {
        g_shotLaunch->shotSpeed = 300;  // 128 mph
        shooter_.GetListNode(tPlayer::kListByAttackedNet).distance = 300.0f;
        shooter_.PlacedBody().Place(0.0f, 0.0f, 3800.0f);
        puck_.PlacedBody().Place(0.0f, 0.0f, 3900.0f);
    }

    // Restored because the tests write g_aiPuck and the launch record's shotSpeed.
    AITest::KeepGlobal<tPuck*> puckPointer_{g_aiPuck};
    AITest::KeepGlobal<CShotLaunch> launch_{*g_shotLaunch};
    AITest::Puck puck_;
    AITest::Net attackedNet_{45, 4166.0f};
    AITest::Net ownNet_{44, -4166.0f};
    AITest::Skater shooter_{5};
};

}  // namespace

// A second create returns true but keeps the first set. Destroy returns true once, then false when
// nothing is left.
TEST_F(ShotQualityCurvesTest, TheSetExistsOnceUntilDestroyed)
{
    ASSERT_NE(g_shotQualityCurves, nullptr);
    ShotQualityCurves* first = g_shotQualityCurves;
    EXPECT_TRUE(CreateShotQualityCurves());
    EXPECT_EQ(g_shotQualityCurves, first);
    EXPECT_EQ(first->depth.count, 6);
    EXPECT_EQ(first->angle.count, 7);
    EXPECT_TRUE(DestroyShotQualityCurves());
    EXPECT_EQ(g_shotQualityCurves, nullptr);
    EXPECT_FALSE(DestroyShotQualityCurves());
}

TEST_F(ShotQualityCurvesTest, CurvesHoldTheirEndsAndInterpolateBetweenPoints)
{
    struct Case {
        const char* name;
        float (*curve)(float);
        float x, expected;
    };
    const Case cases[] = {
        {"speed below 50 mph", ShotSpeedCurveAt, 20.0f, 70.0f},
        {"speed above 120 mph", ShotSpeedCurveAt, 150.0f, 92.0f},
        {"speed between points", ShotSpeedCurveAt, 85.0f, 85.0f},
        {"speed at a point", ShotSpeedCurveAt, 95.0f, 88.0f},
        {"distance at the net", ShotDistanceCurveAt, 0.0f, 90.0f},
        {"distance of 480", ShotDistanceCurveAt, 480.0f, 90.0f},
        {"distance between points", ShotDistanceCurveAt, 2400.0f, 55.0f},
        {"distance beyond the last point", ShotDistanceCurveAt, 5000.0f, 40.0f},
        {"sector straight on", ShotSectorCurveAt, 0.0f, 91.0f},
        {"sector behind", ShotSectorCurveAt, 4.0f, 85.0f},
        {"sector between", ShotSectorCurveAt, 3.5f, 86.0f},
        {"angle straight on", ShotAngleCurveAt, 0.1f, 90.5f},
        {"angle between points", ShotAngleCurveAt, 1.2f, 80.5f},
        {"angle above 1.55", ShotAngleCurveAt, 1.6f, 55.0f},
    };
    // The cases cover the clamped ends (20 mph gives 70, 150 gives 92), a value exactly on a
    // point, and linear values between points.
    for (const Case& c : cases) EXPECT_NEAR(c.curve(c.x), c.expected, 1e-4f) << c.name;
    EXPECT_NEAR(LookUpLinearCurve(g_shotQualityCurves->depth, 2044.0f), 42.5f, 1e-4f);
    // An empty table yields 0 rather than reading any point.
    EXPECT_EQ(LookUpLinearCurve(CurveTable{}, 1.0f), 0.0f);
}

TEST_F(ShotQualityCurvesTest, EveryTermAtItsMaximumGivesNinetyOne)
{
    PlaceForMaxima();
    ShotQualityResult result{};
    // The terms are 92, 90, 91 and 90.5. A plain mean would be 90.875, so the total of 91 comes
    // from unequal weights.
    EXPECT_NEAR(RateShotQuality(&result, &shooter_), 91.0f, 1e-4f);
    EXPECT_EQ(result.speedTerm, 92.0f);
    EXPECT_EQ(result.distanceTerm, 90.0f);
    EXPECT_EQ(result.sectorTerm, 91.0f);
    EXPECT_EQ(result.angleTerm, 90.5f);
    EXPECT_NEAR(result.total, 91.0f, 1e-4f);
}

TEST_F(ShotQualityCurvesTest, TermsFollowTheShooterAndThePuck)
{
    PlaceForMaxima();
    // Turned away from the net: the net lies behind him.
    shooter_.PlacedBody().SetHeading(ZK::Math::kPi);
    // Facing away, with heading pi, drops the sector term from 91 to 85.
    EXPECT_EQ(ShotSectorTerm(&shooter_), 85.0f);
    shooter_.GetListNode(tPlayer::kListByAttackedNet).distance = 1920.0f;
    // A net distance of 1920 gives 70, and a shot speed of 0 then clamps to the curve's low end,
    // also 70.
    EXPECT_EQ(ShotDistanceTerm(&shooter_), 70.0f);
    g_shotLaunch->shotSpeed = 0;
    EXPECT_EQ(ShotSpeedTerm(), 70.0f);
    // From 1.2 radians off the net's axis, on either side, the angle term is
    // 80.5.
    for (float side : {-1.0f, 1.0f}) {
        // The puck is put 1000 from the attacked net, 1.2 radians off its axis: x = ±932, z = 4166
        // - 362 = 3804.
        puck_.PlacedBody().Place(side * 1000.0f * std::sin(1.2f), 0.0f, 4166.0f - 1000.0f * std::cos(1.2f));
        EXPECT_NEAR(ShotAngleTerm(&shooter_), 80.5f, 1e-3f) << side;
    }
}

TEST_F(ShotQualityCurvesTest, TheAngleIsMeasuredTowardsEitherEnd)
{
    // Attacking the negative end from straight in front of that net.
    AITest::Skater other(25);
    // The nets are swapped, so the attacked net is the one at -4166 and the angle is measured
    // towards it.
    other.SetNets(&ownNet_, &attackedNet_);
    other.SetAttacksPositiveEnd(false);
    puck_.PlacedBody().Place(0.0f, 0.0f, -3900.0f);
    EXPECT_EQ(ShotAngleTerm(&other), 90.5f);
    // And from off to the side, mirrored in both directions.
    for (float side : {-1.0f, 1.0f}) {
        // The same 1.2 radian offset, mirrored: z = -4166 + 362 = -3804.
        puck_.PlacedBody().Place(side * 1000.0f * std::sin(1.2f), 0.0f, -4166.0f + 1000.0f * std::cos(1.2f));
        EXPECT_NEAR(ShotAngleTerm(&other), 80.5f, 1e-3f) << side;
    }
}
