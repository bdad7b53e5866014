// Line and player energy and the line-up tests: the average energy of a line
// and of the skater slots, the energy a stoppage gives back, the defence
// pair chosen by skill and energy over the game, who may join a line, and
// the counts and look-ups of the pickers.
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/AITestTeams.h"
#include "cmn/ai/lines/LineBookkeeping.h"
#include "cmn/ai/match/MatchRecord.h"
#include "cmn/ai/tuning/AITuning.h"
#include "cmn/league/gamedata/GameData.h"

namespace {

class LineBookkeepingTest : public AITest::TeamsFixture {
protected:
    LineBookkeepingTest()
    {
        g_matchRecord = {};
        g_gameData = {};
    }

    static void SetSkill(AITest::Skater& player, std::int32_t value)
    {
        for (std::int32_t n : {0, 4, 5, 6, 7, 10}) player.SetAttribute(0, n, value);
    }

    AITest::KeepGlobal<MatchRecord> match_{g_matchRecord};
    AITest::KeepGlobal<GameData> data_{g_gameData};
    AITest::KeepGlobal<CAITuning> tuning_{g_aiTuning};
};

}  // namespace

TEST_F(LineBookkeepingTest, LineEnergyIsTheMeanOfItsPlayers)
{
    AITest::Skater a(21), b(22), c(23);
    a.SetEnergy(80.0f);
    b.SetEnergy(40.0f);
    c.SetEnergy(10.0f);
    Enter(a);
    Enter(b);
    Enter(c);
    EXPECT_EQ(GetLineAverageEnergy(1, 2), 0.0f);  // no players
    GetLineTable(1)[2][1] = 21;
    GetLineTable(1)[2][3] = 22;
    GetLineTable(1)[2][4] = 35;  // nobody in that place of the table
    GetLineTable(1)[2][0] = 23;  // the goalie entry does not count
    EXPECT_FLOAT_EQ(GetLineAverageEnergy(1, 2), 0.6f);

    // Line 5: the skater slots, without positions 0 and 6.
    SetSkaterSlot(&a, 6, 1);
    SetSkaterSlot(&b, 7, 0);
    SetSkaterSlot(&c, 8, 6);
    EXPECT_FLOAT_EQ(GetLineAverageEnergy(1, 5), 0.8f);
    SetSkaterSlot(&b, 7, 2);
    EXPECT_FLOAT_EQ(GetLineAverageEnergy(1, 5), 0.6f);
    EXPECT_EQ(GetLineAverageEnergy(0, 5), 0.0f);
}

TEST_F(LineBookkeepingTest, AStoppageGivesBackEnergyByStamina)
{
    AITest::Skater fit(2), tired(30);
    fit.SetAttribute(0, 14, 100);
    tired.SetAttribute(0, 14, 74);  // factor (74 - 49) / 51
    fit.SetEnergy(95.0f);
    tired.SetEnergy(20.0f);
    Enter(fit);
    Enter(tired);
    g_aiTuning.energyRecovery = 10.2f;
    RecoverAllPlayersEnergy();
    EXPECT_EQ(fit.GetEnergy(), 100.0f);
    EXPECT_FLOAT_EQ(tired.GetEnergy(), 25.0f);
}

TEST_F(LineBookkeepingTest, TheDefencePairWeighsEnergyMoreEarlyAndSkillMoreLate)
{
    // Pair 0 skilled and tired, pair 1 fresh and weaker, pair 2 empty.
    AITest::Skater s0(20), s1(21), f0(22), f1(23);
    for (AITest::Skater* p : {&s0, &s1}) {
        SetSkill(*p, 90);
        p->SetEnergy(20.0f);
        Enter(*p);
    }
    for (AITest::Skater* p : {&f0, &f1}) {
        SetSkill(*p, 60);
        p->SetEnergy(90.0f);
        Enter(*p);
    }
    const std::uint8_t pairs[] = {0, 1, 2, 3, 19, 19};
    std::copy(std::begin(pairs), std::end(pairs), g_gameData.teams[1].lineSlots + kLineSlotDefencePairs);
    g_aiTuning.periodWeightB = 0.0f;

    g_matchRecord.period = 0;
    g_matchRecord.clockSeconds = 1200;  // w = 1: energy alone
    EXPECT_EQ(ChooseBestPair(&away_), 1);
    g_matchRecord.period = 2;
    g_matchRecord.clockSeconds = 0;  // w = 0.05
    EXPECT_EQ(ChooseBestPair(&away_), 0);
    g_matchRecord.period = kPeriodShootout;  // w = 0: ties of skill go to the first
    s1.SetAttribute(0, 0, 60);
    SetSkill(f0, 90);
    SetSkill(f1, 90);
    f1.SetAttribute(0, 0, 60);
    EXPECT_EQ(ChooseBestPair(&away_), 0);
}

TEST_F(LineBookkeepingTest, WhoMayJoinALine)
{
    AITest::Skater free(4), leaving(5), listed(6), boxed(7), absent(8), major(9), injured(10);
    for (AITest::Skater* p : {&free, &leaving, &listed, &boxed, &absent, &major, &injured}) Enter(*p);
    leaving.SetLineState(2);
    GetLineTable(0)[1][2] = 6;
    g_penaltyBox.inBox[0][7] = 1;
    SetStatusCode(8, 4);
    SetStatusCode(9, 3);
    injured.SetInjurySeverity(1);

    struct Case {
        const char* name;
        std::int32_t handle, count;
        bool expected;
    };
    const Case cases[] = {
        {"a free player", 4, 7, true},        {"a negative handle", -1, 7, false},
        {"leaving the rotation", 5, 7, false}, {"already on the line", 6, 3, false},
        {"beyond the entries compared", 6, 2, true}, {"in the box", 7, 7, false},
        {"absent", 8, 7, false},             {"status 3 without a line state", 9, 7, true},
        {"injured", 10, 7, false},           {"nobody of that handle", 11, 7, false},
    };
    for (const Case& c : cases) EXPECT_EQ(CanAddToLine(0, c.count, c.handle, 1), c.expected) << c.name;
    major.SetLineState(1);
    EXPECT_FALSE(CanAddToLine(0, 7, 9, 1));
}

TEST_F(LineBookkeepingTest, CountsOfLineSlotsAndAvailablePlayers)
{
    EXPECT_EQ(CountLineSlotsFilled(1), 0);
    GetLineTable(1)[0][1] = 20;
    GetLineTable(1)[3][5] = 21;
    GetLineTable(1)[3][0] = 38;  // a goalie entry
    GetLineTable(1)[4][1] = 22;  // line 4 is not counted
    EXPECT_EQ(CountLineSlotsFilled(1), 2);

    EXPECT_TRUE(CountAvailablePlayers(0));
    for (std::int32_t handle = 0; handle < 6; ++handle) SetStatusCode(handle, 3 + handle % 2);
    EXPECT_TRUE(CountAvailablePlayers(0));  // 14 of 20
    SetStatusCode(6, 5);
    EXPECT_FALSE(CountAvailablePlayers(0));
    EXPECT_TRUE(CountAvailablePlayers(1));
}

TEST_F(LineBookkeepingTest, TheFirstLinePlayerNoPairNames)
{
    std::int32_t pairs[kListedPairCount][2];
    for (auto& pair : pairs) pair[0] = pair[1] = -3;
    EXPECT_EQ(FirstUnlistedLinePlayer(0, pairs), -1);  // empty lines
    GetLineTable(0)[0][0] = 18;
    GetLineTable(0)[0][3] = 2;
    GetLineTable(0)[3][6] = 9;
    EXPECT_EQ(FirstUnlistedLinePlayer(0, pairs), 18);
    pairs[10][1] = 18;
    pairs[66][0] = 2;
    EXPECT_EQ(FirstUnlistedLinePlayer(0, pairs), 9);
    pairs[0][0] = 9;
    EXPECT_EQ(FirstUnlistedLinePlayer(0, pairs), -1);
}
