// The benches: where they stand on either rink, the reference point, and a
// benched player shuffling along the bench to his seat by a drawn step, or
// put straight onto it from far away.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/bench/BenchGeometry.h"
#include "cmn/ai/random/AIRand.h"
#include "cmn/ai/arena/RinkBoards.h"

#include <gtest/gtest.h>

namespace {

// AIRand is seeded with 0 so that the drawn shuffle step repeats from run to run. The previous
// random state and rink layout are restored afterwards.
class BenchGeometryTest : public ::testing::Test {
protected:
    BenchGeometryTest() : savedRand_(GetAIRandState()), savedRink_(g_rinkLayout) { SeedAIRand(0); }
    ~BenchGeometryTest() override
    {
        SeedAIRand(savedRand_);
        g_rinkLayout = savedRink_;
    }

    std::uint32_t savedRand_;
    std::int32_t savedRink_;
    AITest::Skater home_{3};
    AITest::Skater away_{23};
};

}  // namespace

// The bench x is 2234 on the normal rink and 2594 on the wide one. Home's z is +648 and away's is
// -648, and the offsets mirror the same way. The reference point lies 441 inside the bench x at
// the team's bench z.
TEST_F(BenchGeometryTest, TheBenchesStandFurtherOutOnTheWideRinkAndMirrorByTeam)
{
    g_rinkLayout = kRinkLayoutNormal;
    EXPECT_FLOAT_EQ(GetBenchX(), 2234.0f);
    g_rinkLayout = kRinkLayoutWide;
    EXPECT_FLOAT_EQ(GetBenchX(), 2594.0f);
    EXPECT_FLOAT_EQ(GetBenchZ(&home_), 648.0f);
    EXPECT_FLOAT_EQ(GetBenchZ(&away_), -648.0f);
    EXPECT_FLOAT_EQ(GetBenchOffsetZ(&home_), 1225.008f);
    EXPECT_FLOAT_EQ(GetBenchOffsetZ(&away_), -1225.008f);
    float x = 0.0f;
    float z = 0.0f;
    GetBenchReference(&away_, &x, &z);
    EXPECT_FLOAT_EQ(x, 2594.0f - 441.0f);
    EXPECT_FLOAT_EQ(z, -648.0f);
}

// Starting 2000 along z from the seat, the player is placed exactly on it at height 0 and speed 0,
// with heading and facing set to the seat angle 1.5.
TEST_F(BenchGeometryTest, APlayerFarFromHisSeatIsPutStraightOntoItAtRest)
{
    const BenchSpot seat{2234.0f, 648.0f, CAngle(1.5f)};
    home_.PlacedBody().Place(2100.0f, 30.0f, 648.0f - 2000.0f);
    home_.PlacedBody().SetMotion(40.0f);
    ShuffleAlongBench(seat, &home_);
    const CTrajectory& body = *home_.GetBody();
    EXPECT_FLOAT_EQ(body.GetPosition().x, 2234.0f);
    EXPECT_FLOAT_EQ(body.GetPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(body.GetPosition().z, 648.0f);
    EXPECT_FLOAT_EQ(body.GetSpeed(), 0.0f);
    EXPECT_FLOAT_EQ(body.GetHeading().Value(), 1.5f);
    EXPECT_FLOAT_EQ(body.GetFacing().Value(), 1.5f);
}

// From 100 away the player moves 12 to 15 toward the seat. From 5 away a full step would
// overshoot, so he stops on the seat at -648.
TEST_F(BenchGeometryTest, ANearPlayerShufflesTwelveToFifteenTowardsHisSeatWithoutPassingIt)
{
    const BenchSpot seat{2234.0f, -648.0f, CAngle(0.0f)};
    away_.PlacedBody().Place(2234.0f, 0.0f, -648.0f + 100.0f);
    ShuffleAlongBench(seat, &away_);
    const float moved = -648.0f + 100.0f - away_.GetBody()->GetPosition().z;
    EXPECT_GE(moved, 12.0f);
    EXPECT_LE(moved, 15.0f);

    away_.PlacedBody().Place(2234.0f, 0.0f, -648.0f - 5.0f);
    ShuffleAlongBench(seat, &away_);
    EXPECT_FLOAT_EQ(away_.GetBody()->GetPosition().z, -648.0f);
}

// Only the z offset decides this case. At x 2000 against the seat's 2234 but the same z, nothing
// moves and no number is drawn.
TEST_F(BenchGeometryTest, APlayerOnHisSeatIsLeftAloneAndDrawsNothing)
{
    const BenchSpot seat{2234.0f, 648.0f, CAngle(1.0f)};
    home_.PlacedBody().Place(2000.0f, 0.0f, 648.0f);
    const std::uint32_t before = GetAIRandState();
    ShuffleAlongBench(seat, &home_);
    EXPECT_EQ(GetAIRandState(), before);
    EXPECT_FLOAT_EQ(home_.GetBody()->GetPosition().x, 2000.0f);
}
