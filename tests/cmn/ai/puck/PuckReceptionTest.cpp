// The puck reception: the countdowns a reception begins with, the recovery of
// each frame of possession and its cap, what each event takes and the loss
// of the puck when the countdown runs out.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/actors/Puck.h"
#include "cmn/ai/control/PlayStateRecord.h"
#include "cmn/ai/puck/PuckReception.h"
#include "cmn/ai/skaterplay/MatchAIGlobals.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/tuning/AITuning.h"
#include "cmn/ai/tuning/HumanControllers.h"
#include "cmn/league/gamedata/GameData.h"

#include <gtest/gtest.h>

namespace {

// The constructor fixes every tuning value the reception reads, so each expected number below is a
// product of these constants. It also points g_aiPuck at puck_ and puts skater_ in handle slot 3,
// the slot that the puck's carrier index 3 reaches in the last test.
class PuckReceptionTest : public ::testing::Test {
protected:
    PuckReceptionTest()
    {
        CAITuning& t = g_aiTuning;
        t.receptionCountdown = 10.0f;
        t.receptionCountdownScale = 2.0f;
        t.receptionFatigueShare = 0.5f;
        t.receptionRecovery = 1.0f;
        t.receptionBaseAmount = 2.0f;
        t.spinDekeAmount = 3.0f;
        t.tapDekeAmount = 5.0f;
        t.dekeScale = 4.0f;
        t.stickHandlingFactor[0] = 1.5f;
        t.stickHandlingFactor[1] = 3.0f;
        t.event5Amount = 0.7f;
        // Factors run from 1 to 7. The expected amounts show event kind 6 taking eventFactor[0] (2
        // × 1) and kind 12 taking eventFactor[6] (2 × 7).
        for (int i = 0; i < 7; ++i) t.eventFactor[i] = static_cast<float>(i + 1);
        // This is the state code the carrier is given when the countdown runs out; the last test
        // expects 9 on skater_.
        t.lostControlCode = 9;
        // Rules 0 gives no computer-team bonus in recovery; the second test switches to 3 to add
        // 0.21.
        g_gameData.match.rules = 0;
        g_humanControllerCount[0] = g_humanControllerCount[1] = 0;
        g_aiPuck = &puck_;
        g_aiHandleTable[3] = &skater_;
    }
    // Slot 3 is emptied before the counts are put back. Control records are cleared because the
    // second test sets record 3's state to 5.
    ~PuckReceptionTest() override
    {
        g_aiHandleTable[3] = nullptr;
        g_humanControllerCount[0] = humans_[0];
        g_humanControllerCount[1] = humans_[1];
        ClearControlRecords();
    }

    // Ratings 9 and 10 of the test players are 50.
    float Factor(std::int32_t rating) const { return (static_cast<float>(rating) - 49.0f) / 51.0f; }

    AITest::KeepGlobal<CAITuning> tuning_{g_aiTuning};
    AITest::KeepGlobal<CPuckReception> reception_{g_puckReception};
    AITest::KeepGlobal<MatchAIGlobals> globals_{g_matchAIGlobals};
    AITest::KeepGlobal<GameData> gameData_{g_gameData};
    AITest::KeepGlobal<tPuck*> puckPointer_{g_aiPuck};
    // Member initializers run before the constructor body, so these are the counts from before the
    // body zeroes them; the destructor writes them back.
    std::uint8_t humans_[2] = {g_humanControllerCount[0], g_humanControllerCount[1]};
    AITest::Skater skater_{3};
    // Teammate 5 shares skater 3's team and opponent 24 does not, as the first test's framesKept
    // results show.
    AITest::Skater teammate_{5};
    AITest::Skater opponent_{24};
    AITest::Skater goalie_{18, 0, kActorKindGoalie};
    AITest::Referee referee_;
    tPuck puck_;
};

}  // namespace

TEST_F(PuckReceptionTest, ABeginningGivesTheCountdownOfTheReceiver)
{
    g_puckReception.framesKept = 7;
    g_matchAIGlobals.puckController = &teammate_;
    g_puckReception.Begin(&skater_);
    EXPECT_EQ(g_puckReception.receiver, &skater_);
    EXPECT_EQ(g_puckReception.framesSinceReception, 0);
    EXPECT_EQ(g_puckReception.framesKept, 7);  // the puck stays in the team
    // With rating 50, (1/51 + 1) × receptionCountdownScale 2 gives about 2.039, well under the
    // fixed countdown 10 that the referee gets.
    EXPECT_FLOAT_EQ(g_puckReception.controlCountdown, (Factor(50) + 1.0f) * 2.0f);

    g_matchAIGlobals.puckController = &opponent_;
    g_puckReception.Begin(&skater_);
    EXPECT_EQ(g_puckReception.framesKept, 0);

    g_puckReception.framesKept = 7;
    // For the referee, framesKept drops to 0 and the countdown is the fixed receptionCountdown
    // rather than one scaled by a rating.
    g_puckReception.Begin(&referee_);
    EXPECT_EQ(g_puckReception.framesKept, 0);
    EXPECT_EQ(g_puckReception.controlCountdown, 10.0f);
}

TEST_F(PuckReceptionTest, EachFrameRecoversUpToTheFixedCountdown)
{
    skater_.SetEnergy(40.0f);
    g_puckReception.Begin(&skater_);
    g_puckReception.controlCountdown = 1.0f;
    g_puckReception.DoFrame();
    // ((1 - 0.4) x 0.5 + 0.5) x (r x 0.65 + 0.35) x 1.
    const float gain = 0.8f * (Factor(50) * 0.65f + 0.35f);
    EXPECT_FLOAT_EQ(g_puckReception.controlCountdown, 1.0f + gain);
    EXPECT_EQ(g_puckReception.framesSinceReception, 1);
    EXPECT_EQ(g_puckReception.framesKept, 1);

    // A computer team at skill level 3 recovers 0.21 more; a human one not.
    g_gameData.match.rules = 3;
    g_puckReception.controlCountdown = 1.0f;
    // The argument is the rating term r. With 0, the gain is 0.8 × 0.35 = 0.28, plus 0.21 for a
    // computer team at level 3.
    g_puckReception.Recover(0.0f);
    EXPECT_FLOAT_EQ(g_puckReception.controlCountdown, 1.0f + 0.8f * 0.35f + 0.21f);
    g_humanControllerCount[0] = 1;
    g_puckReception.controlCountdown = 1.0f;
    g_puckReception.Recover(0.0f);
    EXPECT_FLOAT_EQ(g_puckReception.controlCountdown, 1.0f + 0.8f * 0.35f);
    g_humanControllerCount[0] = 0;

    // Never above the fixed countdown.
    g_puckReception.controlCountdown = 9.99f;
    // 9.99 + 0.8 × 1.0 would be 10.79; the result is cut to receptionCountdown, 10.
    g_puckReception.Recover(1.0f);
    EXPECT_EQ(g_puckReception.controlCountdown, 10.0f);

    // A skater whose own move holds the puck keeps his countdown; a goalie
    // and the referee are always at the fixed countdown.
    GetControlRecord(3)->state = 5;
    g_puckReception.controlCountdown = 1.0f;
    g_puckReception.DoFrame();
    EXPECT_EQ(g_puckReception.controlCountdown, 1.0f);
    for (tCanSkate* keeper : {static_cast<tCanSkate*>(&goalie_), static_cast<tCanSkate*>(&referee_)}) {
        g_puckReception.Begin(keeper);
        g_puckReception.controlCountdown = 1.0f;
        g_puckReception.DoFrame();
        EXPECT_EQ(g_puckReception.controlCountdown, 10.0f);
    }
    EXPECT_EQ(g_puckReception.framesKept, 0);  // the referee's
}

TEST_F(PuckReceptionTest, EventsTakeTheirAmounts)
{
    g_puckReception.Begin(&skater_);
    const float dekeSkill = Factor(50) * 0.5f + 0.5f;
    struct Case {
        std::int32_t kind;
        float amount;
    };
    // Deke kinds 1 and 2 scale their amount by (1 − dekeSkill) × dekeScale + 1, about 2.96 at
    // rating 50. Kinds 3 and 4 multiply the base amount by both stick-handling factors, and kind 5
    // is event5Amount flat. Kind 13 and −1 take nothing.
    const Case cases[] = {
        {0, 0.0f},
        {1, 3.0f * ((1.0f - dekeSkill) * 4.0f + 1.0f) * 2.0f},
        {2, 5.0f * ((1.0f - dekeSkill) * 4.0f + 1.0f) * 2.0f},
        {3, 2.0f * 1.5f * 3.0f},
        {4, 2.0f * 1.5f * 3.0f},
        {5, 0.7f},
        {6, 2.0f * 1.0f},
        {12, 2.0f * 7.0f},
        {13, 0.0f},
        {-1, 0.0f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(g_puckReception.GetTickAmount(c.kind), c.amount) << c.kind;
    g_puckReception.Begin(&referee_);
    // The same deke costs a referee nothing.
    EXPECT_EQ(g_puckReception.GetTickAmount(1), 0.0f);
}

TEST_F(PuckReceptionTest, ARunOutCountdownLosesThePuck)
{
    puck_.SetCarrier(3);
    g_puckReception.controlCountdown = 5.0f;
    // 5 − 2 leaves 3, so the carrier keeps the puck.
    EXPECT_EQ(g_puckReception.Update(6), 0);  // takes 2
    EXPECT_FLOAT_EQ(g_puckReception.controlCountdown, 3.0f);
    EXPECT_EQ(puck_.GetCarrierSlot(), 3);

    // 3 − 14 would reach −11. skater_, found through carrier slot 3, gets lostControlCode, the
    // puck loses its carrier and the receiver is cleared.
    g_puckReception.Update(12);  // takes 14
    EXPECT_EQ(skater_.GetStateCode(), 9);
    EXPECT_EQ(puck_.GetCarrierSlot(), -1);
    EXPECT_EQ(g_puckReception.receiver, nullptr);

    // Goalies and the referee are left alone.
    g_puckReception.Begin(&goalie_);
    g_puckReception.controlCountdown = 1.0f;
    // For a goalie, Update returns kActorKindGoalie, where the skater gave 0, and takes nothing
    // from the countdown.
    EXPECT_EQ(g_puckReception.Update(12), kActorKindGoalie);
    EXPECT_EQ(g_puckReception.controlCountdown, 1.0f);
}
