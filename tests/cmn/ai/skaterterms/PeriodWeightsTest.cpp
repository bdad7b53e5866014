// The game's progress as the decision terms weigh it: the share of the
// period played, scaled by period, whole in the shootout, and the weights A
// and B that lean on it.
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/match/MatchRecord.h"
#include "cmn/ai/skaterterms/PeriodWeights.h"
#include "cmn/ai/tuning/AITuning.h"

#include <gtest/gtest.h>

namespace {

class PeriodWeightsTest : public ::testing::Test {
protected:
    // Clears the match record so the period and clock start from zero in each test. match_ keeps
    // the real record and restores it afterwards.
    PeriodWeightsTest() { g_matchRecord = {}; }

    AITest::KeepGlobal<MatchRecord> match_{g_matchRecord};
    AITest::KeepGlobal<CAITuning> tuning_{g_aiTuning};
};

}  // namespace

TEST_F(PeriodWeightsTest, ProgressByPeriod)
{
    struct Case {
        std::int16_t period, clock;
        float expected;
    };
    // Each expectation equals a per-period scale times the elapsed share of a 1200-second clock:
    // 0.85 x 0.5 = 0.425, 0.9 x 1 = 0.9 and 0.95 x 0.75 = 0.7125. Overtime at 900 gives 1 x 0.25,
    // and the shootout is 1 whatever the clock.
    const Case cases[] = {
        {0, 1200, 0.0f}, {0, 600, 0.425f}, {1, 0, 0.9f}, {2, 300, 0.7125f},
        {kPeriodOvertime, 900, 0.25f}, {kPeriodShootout, 1200, 1.0f},
    };
    for (const Case& c : cases) {
        g_matchRecord.period = c.period;
        g_matchRecord.clockSeconds = c.clock;
        EXPECT_FLOAT_EQ(PeriodProgressFactor(), c.expected) << c.period << " " << c.clock;
    }
}

TEST_F(PeriodWeightsTest, WeightBFallsFromOneTowardsItsTuningValue)
{
    g_aiTuning.periodWeightB = 0.2f;
    g_matchRecord.period = 0;
    g_matchRecord.clockSeconds = 1200;
    EXPECT_FLOAT_EQ(PeriodWeightB(), 1.0f);
    g_matchRecord.period = kPeriodShootout;
    EXPECT_FLOAT_EQ(PeriodWeightB(), 0.2f);
    g_matchRecord.period = 1;
    g_matchRecord.clockSeconds = 0;
    // Period 1 with the clock run out gives progress 0.9, so B = 1 - 0.9 x (1 - 0.2).
    EXPECT_FLOAT_EQ(PeriodWeightB(), 1.0f - 0.9f * 0.8f);
}

TEST_F(PeriodWeightsTest, WeightAFollowsItsOwnTuningValue)
{
    g_aiTuning.periodWeightA = 0.6f;
    g_aiTuning.periodWeightB = 0.2f;
    g_matchRecord.period = kPeriodShootout;
    EXPECT_FLOAT_EQ(PeriodWeightA(), 0.6f);
    g_matchRecord.period = 2;
    g_matchRecord.clockSeconds = 600;
    // Period 2 at 600 gives progress 0.95 x 0.5 = 0.475, so A = 1 - 0.475 x (1 - 0.6). The
    // periodWeightB set above plays no part.
    EXPECT_FLOAT_EQ(PeriodWeightA(), 1.0f - 0.475f * 0.4f);
}
