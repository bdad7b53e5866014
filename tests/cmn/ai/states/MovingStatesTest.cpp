// The animation choices, start values and speed factors of the stopping and
// reversing movement states: referee, current-team and other players, the
// 150-degree turn-round of the stop at speed, and the side of the blue-line
// stop by sector, boards and own-frame side.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/context/AIMatchContext.h"
#include "cmn/ai/playerai/PlayerAI.h"
#include "cmn/ai/puck/PuckReception.h"
#include "cmn/ai/states/ActorStateMachine.h"
#include "cmn/ai/states/MovingStates.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

class MovingStatesTest : public ::testing::Test {
protected:
    MovingStatesTest()
    {
        g_puckReception.Clear();
        g_aiMatchContext.currentTeamIndex = -1;
    }

    // A skater of the team that attacks the net at positive z.
    AITest::Skater& MakeSkater(std::uint8_t slot, std::int32_t role = 0)
    {
        AITest::Skater& skater = skaters_.emplace_back(slot, role);
        skater.SetNets(&north_, &south_);
        skater.SetAttacksPositiveEnd(true);
        return skater;
    }

    AITest::KeepGlobal<CPuckReception> reception_{g_puckReception};
    AITest::KeepGlobal<AIMatchContext> context_{g_aiMatchContext};
    AITest::KeepGlobal<MatchRecord> match_{g_matchRecord};
    AITest::Net north_{45, 4166.0f}, south_{44, -4166.0f};
    std::deque<AITest::Skater> skaters_;
};

}  // namespace

TEST_F(MovingStatesTest, RefereeCurrentTeamAndOtherPlayers)
{
    AITest::Referee referee;
    AITest::Skater& home = MakeSkater(3);
    AITest::Skater& away = MakeSkater(23);
    g_aiMatchContext.currentTeamIndex = 0;
    CReverseSkatingState reverse;
    CSlowStopState slow;
    CBrakeState brake;
    struct Case {
        tThinkingBiped* actor;
        std::int32_t reverse, slowStop, brake;
    };
    const Case cases[] = {{&referee, 1029, 303, 1039}, {&home, 937, 963, 964}, {&away, 937, 303, 301}};
    for (const Case& c : cases) {
        CActorStateMachine* machine = c.actor->GetStateMachine();
        EXPECT_EQ(reverse.ChooseAnimation(machine), c.reverse) << int(c.actor->GetSlot());
        EXPECT_EQ(slow.ChooseAnimation(machine), c.slowStop) << int(c.actor->GetSlot());
        EXPECT_EQ(brake.ChooseAnimation(machine), c.brake) << int(c.actor->GetSlot());
    }
    // The other team in possession turns the choices round.
    g_aiMatchContext.currentTeamIndex = 1;
    EXPECT_EQ(slow.ChooseAnimation(home.GetStateMachine()), 303);
    EXPECT_EQ(slow.ChooseAnimation(away.GetStateMachine()), 963);
    EXPECT_EQ(brake.ChooseAnimation(away.GetStateMachine()), 964);
}

TEST_F(MovingStatesTest, StartValuesAndSpeedFactors)
{
    AITest::Skater& skater = MakeSkater(4);
    skater.PlacedBody().SetMotion(30.0f);
    CActorStateMachine* machine = skater.GetStateMachine();
    machine->SetAnimStartTime(7.5f);
    const CReverseSkatingState reverse;
    const CStopAtSpeedState stop;
    const CSlowStopState slow;
    const CBrakeState brake;
    const CBlueLineStopState blueLine;
    EXPECT_EQ(reverse.GetStartValue(machine), 0.0f);
    EXPECT_EQ(stop.GetStartValue(machine), 7.5f);
    EXPECT_EQ(slow.GetStartValue(machine), 7.5f);
    EXPECT_EQ(brake.GetStartValue(machine), 0.0f);
    EXPECT_EQ(blueLine.GetStartValue(machine), 7.5f);

    // The brake takes the speed away over the frames left.
    EXPECT_EQ(brake.GetSpeedFactor(&skater, 10.0f), -3.0f);
    EXPECT_EQ(brake.GetSpeedFactor(&skater, 30.0f), -1.0f);
    EXPECT_EQ(reverse.GetSpeedFactor(&skater, 10.0f), 0.0f);
    EXPECT_EQ(blueLine.GetSpeedFactor(&skater, 10.0f), 0.0f);
}

TEST_F(MovingStatesTest, StopAtSpeedByTurnAndSide)
{
    // Without a carrier a skater attacking the positive end faces heading 0,
    // so the wanted heading is the turn itself.
    CStopAtSpeedState stop;
    struct Case {
        float wanted;
        std::int32_t role;
        bool currentTeam;
        std::int32_t expected;
    };
    const Case cases[] = {
        {3.0f, 0, false, 310},        {3.0f, 0, true, 963},         {3.3f, 1, false, 310},
        {2.6179938f, 0, false, 305},  // exactly 150 degrees: the table
        {2.6179938f, 1, false, 304},  {1.0f, 0, true, 963},          {1.0f, 1, true, 963},
        {5.0f, 0, false, 304},        {5.0f, 1, false, 305},         {0.0f, 0, false, 305},
    };
    for (const Case& c : cases) {
        AITest::Skater& skater = MakeSkater(6, c.role);
        g_aiMatchContext.currentTeamIndex = c.currentTeam ? 0 : 1;
        CActorStateMachine* machine = skater.GetStateMachine();
        machine->SetWantedHeading(CAngle(c.wanted));
        machine->SetAnimStartTime(4.0f);
        EXPECT_EQ(stop.ChooseAnimation(machine), c.expected) << c.wanted << ' ' << c.role << ' ' << c.currentTeam;
        EXPECT_EQ(machine->GetAnimStartTime(), 0.0f);
    }

    // The referee turns round from its own reversed heading: always 1034.
    AITest::Referee referee;
    referee.GetStateMachine()->SetWantedHeading(CAngle(1.0f));
    EXPECT_EQ(stop.ChooseAnimation(referee.GetStateMachine()), 1034);
}

TEST_F(MovingStatesTest, BlueLineStopSide)
{
    CBlueLineStopState blueLine;
    struct Case {
        float x;
        float heading;  // the attacked net lies straight along +z
        std::int32_t role;
        float cachedSurface;  // < 0: no surface cached this frame
        std::int32_t expected;
    };
    const Case cases[] = {
        {-500.0f, 0.5f, 0, -1.0f, 966},    // the net in sector 7
        {-500.0f, -0.5f, 0, -1.0f, 965},   // sector 1
        {-500.0f, -0.5f, 1, -1.0f, 966},   // sector 1 mirrored to 7
        {-500.0f, 0.0f, 0, -1.0f, 966},    // straight ahead: own-frame x 500
        {-500.0f, 0.0f, 1, -1.0f, 965},
        {500.0f, 0.0f, 0, -1.0f, 965},     // own-frame x -500
        {500.0f, 0.0f, 1, -1.0f, 966},
        {-1800.0f, 0.5f, 0, 100.0f, 966},  // the boards within 480: own-frame x 1800
        {1800.0f, 0.5f, 0, 100.0f, 965},   // own-frame x -1800
        {1800.0f, 0.5f, 0, 1000.0f, 966},  // the boards farther: sector 7
    };
    for (const Case& c : cases) {
        AITest::Skater& skater = MakeSkater(8, c.role);
        skater.PlacedBody().Place(c.x, 0.0f, 1000.0f);
        skater.PlacedBody().SetHeading(c.heading);
        PlayerAI record(&skater);
        record.UpdateFrames();
        skater.SetPlayerAI(&record);
        if (c.cachedSurface >= 0.0f) skater.CacheNearestSurface(c.cachedSurface);
        EXPECT_EQ(blueLine.ChooseAnimation(skater.GetStateMachine()), c.expected)
            << c.x << ' ' << c.heading << ' ' << c.role << ' ' << c.cachedSurface;
    }
}
