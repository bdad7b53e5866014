// The match record's accessors: period lengths under the overtime rules, the
// whistle and the referee's call, shootout rounds and the shootout board, the
// bounded match event log, the puck code and the human-team matchup.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/match/MatchRecord.h"
#include "cmn/ai/match/RefereeCallRecord.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/tuning/HumanControllers.h"
#include "cmn/league/gamedata/GameData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A cleared match record and game data, restored afterwards with the puck and
// the controller counts.
class MatchRecordTest : public ::testing::Test {
protected:
    // Each global is copied in the initializer list before the body clears it, so the destructor
    // can put back the values from before the test.
    MatchRecordTest()
        : match_(g_matchRecord), data_(g_gameData), stats_(g_gameDynamicStats), call_(g_refereeCallRecord),
          puck_(g_aiPuck), humans0_(g_humanControllerCount[0]), humans1_(g_humanControllerCount[1])
    {
        g_matchRecord = {};
        g_gameData = {};
        g_gameDynamicStats = {};
        g_refereeCallRecord = {};
        g_aiPuck = nullptr;
        g_humanControllerCount[0] = g_humanControllerCount[1] = 0;
    }
    ~MatchRecordTest() override
    {
        g_matchRecord = match_;
        g_gameData = data_;
        g_gameDynamicStats = stats_;
        g_refereeCallRecord = call_;
        g_aiPuck = puck_;
        g_humanControllerCount[0] = humans0_;
        g_humanControllerCount[1] = humans1_;
    }

    // The rule sits from bit 20 of the match rules, and assigning the whole word leaves every
    // other rule bit at zero.
    static void SetOvertimeRule(std::uint32_t rule) { g_gameData.match.rules = rule << 20; }

    // Copies the kMatchEventSize bytes of log entry i, so whole entries can be compared.
    static std::vector<std::uint8_t> Entry(int i)
    {
        return {g_matchRecord.events[i], g_matchRecord.events[i] + kMatchEventSize};
    }

private:
    MatchRecord match_;
    GameData data_;
    GameDynamicStats stats_;
    RefereeCallRecord call_;
    tPuck* puck_;
    std::uint8_t humans0_, humans1_;
};

}  // namespace

TEST_F(MatchRecordTest, PeriodLengthAndStartFollowTheOvertimeRule)
{
    const struct {
        std::int16_t period;
        std::uint32_t rule;
        std::int16_t clock;
        std::int16_t length;
        bool started;
    } cases[] = {
        {0, 3, 1200, 1200, false}, {0, 3, 1199, 1200, true}, {2, 0, 300, 1200, true},
        {3, 3, 300, 300, false},   {3, 3, 299, 300, true},   {3, 2, 300, 300, false},
        {3, 4, 300, 300, false},   {3, 0, 300, 1200, true},  {3, 0, 1200, 1200, false},
        {3, 5, 300, 1200, true},   {3, 3, 1200, 300, false}, {255, 3, 300, 1200, true},
    };
    // Only period 3 under rules 2, 3 or 4 lasts 300 seconds; every other case here lasts 1200,
    // period 255 included. A period counts as started once the clock is below its length: 1199
    // under 1200 is started, 1200 is not.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "period " << c.period << " rule " << c.rule << " clock " << c.clock);
        g_matchRecord.period = c.period;
        g_matchRecord.clockSeconds = c.clock;
        SetOvertimeRule(c.rule);
        EXPECT_EQ(GetPeriodLength(), c.length);
        EXPECT_EQ(IsPeriodStarted(), c.started);
    }
    // The shootout period reads back as period 255.
    g_matchRecord.period = kPeriodShootout;
    EXPECT_TRUE(IsShootout());
    EXPECT_EQ(GetPeriod(), 255);
}

TEST_F(MatchRecordTest, TheWhistleAndTheRefereesCallStopPlay)
{
    // With the match record and the referee's call cleared, play is live.
    EXPECT_TRUE(IsPlayLive());
    BlowWhistle();
    EXPECT_TRUE(IsPlayStopped());
    EXPECT_TRUE(IsWhistleBlown());
    ClearWhistle();
    g_refereeCallRecord.stop = 1;
    EXPECT_TRUE(IsPlayStopped());
    EXPECT_FALSE(IsPlayLive());
    EXPECT_FALSE(IsWhistleBlown());  // the whistle byte alone
    EXPECT_TRUE(IsRefCallStopSet());
    g_refereeCallRecord.stop = 2;  // only 1 stops play
    EXPECT_TRUE(IsPlayLive());
    EXPECT_TRUE(IsRefCallStopSet());

    // A call counts as pending for another team only in state 2 and only when the asking team
    // differs from the call's team.
    g_refereeCallRecord.state = 2;
    g_refereeCallRecord.team = 1;
    EXPECT_TRUE(IsRefCallPendingForOther(0));
    EXPECT_FALSE(IsRefCallPendingForOther(1));
    g_refereeCallRecord.state = 3;
    EXPECT_FALSE(IsRefCallPendingForOther(0));
}

TEST_F(MatchRecordTest, ShootoutRoundsCarryTheTeamByParity)
{
    // The shooting team follows the round's parity, odd rounds going to team 1, until
    // SetShootoutTeam overrides it.
    SetShootoutRound(7);
    EXPECT_EQ(GetShootoutTeam(), 1);
    AdvanceShootoutRound();
    EXPECT_EQ(GetShootoutRound(), 8);
    EXPECT_EQ(GetShootoutTeam(), 0);
    SetShootoutTeam(1);
    EXPECT_EQ(GetShootoutTeam(), 1);
    // Three rounds for game types 0, 1, 3 and 4; five for the others.
    const std::int32_t rounds[6] = {3, 3, 5, 3, 3, 5};
    for (std::uint8_t type = 0; type < 6; ++type) {
        g_gameData.match.leagueType = type;
        EXPECT_EQ(GetShootoutRounds(), rounds[type]) << "game type " << int(type);
    }
}

TEST_F(MatchRecordTest, SuddenDeathAttemptsMarkTheLastSlot)
{
    g_gameData.match.leagueType = 0;  // three rounds
    // Attempt a goes to team a % 2 at slot a / 2 while within the regulation rounds. With three
    // rounds, attempts from 6 on all land on slot 5.
    MarkShootoutGoal(0);  // team 0, slot 0
    MarkShootoutGoal(3);  // team 1, slot 1
    MarkShootoutGoal(6);  // team 0's first sudden-death attempt: slot 5
    EXPECT_EQ(g_matchRecord.shootoutBoard[0][0], 1);
    EXPECT_EQ(g_matchRecord.shootoutBoard[0][3], 0);
    EXPECT_EQ(g_matchRecord.shootoutBoard[0][5], 1);
    EXPECT_EQ(g_matchRecord.shootoutBoard[1][1], 1);
    EXPECT_EQ(g_matchRecord.shootoutBoard[0][kShootoutGoalsByte], 2);
    EXPECT_EQ(g_matchRecord.shootoutBoard[1][kShootoutGoalsByte], 1);
    // Attempt 10 falls on team 0's slot 5, which is already marked, so team 0's goal count stays
    // at 2.
    MarkShootoutGoal(10);  // later attempts: slot 5 as well
    EXPECT_EQ(g_matchRecord.shootoutBoard[0][kShootoutGoalsByte], 2);

    // Closing regulation writes 2 into both teams' slot 5, and team 0's count falls from 2 to 1 as
    // its sudden-death goal there is no longer counted.
    CloseShootoutRegulation();
    EXPECT_EQ(g_matchRecord.shootoutBoard[0][5], 2);
    EXPECT_EQ(g_matchRecord.shootoutBoard[1][5], 2);
    EXPECT_EQ(g_matchRecord.shootoutBoard[0][kShootoutGoalsByte], 1);

    ClearShootoutBoard();
    EXPECT_EQ(g_matchRecord.shootoutBoard[0][kShootoutGoalsByte], 0);
    g_gameData.match.leagueType = 2;  // five rounds: attempt 6 keeps its own slot
    MarkShootoutGoal(6);
    EXPECT_EQ(g_matchRecord.shootoutBoard[0][3], 1);
    EXPECT_EQ(g_matchRecord.shootoutBoard[0][5], 0);
}

TEST_F(MatchRecordTest, AttemptMarksShowOnlyTheAttemptsTaken)
{
    g_gameData.match.leagueType = 0;  // three rounds
    for (int team = 0; team < 2; ++team)
        for (int index = 0; index < kShootoutMarks; ++index) EXPECT_EQ(GetShootoutAttemptMark(team, index), 0);

    // At round 3, attempt 0 (team 0, index 0) scored, attempts 1 and 2 missed, and attempt 3 (team
    // 1, index 1) is not yet taken.
    MarkShootoutGoal(0);
    SetShootoutRound(3);  // attempts 0, 1 and 2 taken
    EXPECT_EQ(GetShootoutAttemptMark(0, 0), 1);
    EXPECT_EQ(GetShootoutAttemptMark(1, 0), 2);
    EXPECT_EQ(GetShootoutAttemptMark(0, 1), 2);
    EXPECT_EQ(GetShootoutAttemptMark(1, 1), 0);
    // From round 2 x 3 on the count is shifted so that the attempts after
    // the regulation rounds fall on slot 5: round 6 reads as 6 - 6 + 10.
    SetShootoutRound(6);
    EXPECT_EQ(GetShootoutAttemptMark(0, 4), 2);  // 0 + 8 < 10
    EXPECT_EQ(GetShootoutAttemptMark(0, 5), 0);  // 0 + 10 >= 10
    SetShootoutRound(7);
    EXPECT_EQ(GetShootoutAttemptMark(0, 5), 2);
    EXPECT_EQ(GetShootoutAttemptMark(1, 5), 0);
    // Indexes beyond the marks read 0.
    EXPECT_EQ(GetShootoutAttemptMark(0, 6), 0);  // beyond the marks
}

TEST_F(MatchRecordTest, EventLogEntriesHoldTheirBytes)
{
    // Filling the log with 0xEE first makes every byte that an append leaves unwritten show as
    // 0xEE.
    std::memset(g_matchRecord.events, 0xEE, sizeof g_matchRecord.events);
    ASSERT_TRUE(AppendGoalEvent(754, 2, 1, 7, 3, 255, 0x05));
    ASSERT_TRUE(AppendPenaltyEvent(61, 3, 0, 12, 24, 0x04 | 0x10));
    ASSERT_TRUE(AppendPenaltyEvent(0, 3, 1, 25, 0, 0x08));
    ASSERT_TRUE(AppendMatchEventRecord(9, 0x1234));
    EXPECT_EQ(g_matchRecord.eventCount, 4);
    // Times are split into minutes and seconds: 754 becomes 12 and 34, and 61 becomes 1 and 1. The
    // fourth byte marks the kind of entry: 0x20 for a goal (combined here with the goal's 0x05
    // flags), 0x80 for a penalty and 0x40 for a plain record.
    EXPECT_EQ(Entry(0), (std::vector<std::uint8_t>{12, 34, 2, 0x25, 1, 7, 3, 255}));
    EXPECT_EQ(Entry(1), (std::vector<std::uint8_t>{1, 1, 3, 0x80, 0, 12, 3 | 0x20 | 0x80, 0xEE}));
    EXPECT_EQ(Entry(2), (std::vector<std::uint8_t>{0, 0, 3, 0x80, 1, 25, 0x40, 0xEE}));
    EXPECT_EQ(Entry(3), (std::vector<std::uint8_t>{0, 0, 9, 0x40, 0x34, 0x00, 0xEE, 0xEE}));
}

TEST_F(MatchRecordTest, TheLogIsBoundedAt256Entries)
{
    // Fills every one of the 256 entries. After that, appends of all three kinds fail and leave
    // both the count and the last entry unchanged.
    for (int i = 0; i < kMatchEventCapacity; ++i) ASSERT_TRUE(AppendMatchEventRecord(1, i)) << i;
    const std::vector<std::uint8_t> last = Entry(kMatchEventCapacity - 1);
    EXPECT_FALSE(AppendGoalEvent(100, 1, 0, 1, 2, 3, 0));
    EXPECT_FALSE(AppendPenaltyEvent(100, 1, 0, 1, 22, 0));
    EXPECT_FALSE(AppendMatchEventRecord(2, 2));
    EXPECT_EQ(g_matchRecord.eventCount, kMatchEventCapacity);
    EXPECT_EQ(Entry(kMatchEventCapacity - 1), last);
}

TEST_F(MatchRecordTest, ThePuckCodeLivesWithThePuckActor)
{
    // With no puck actor the code reads -2 and the speed 0. SetPuckCode still returns the code and
    // records it, which is why 6 later shows up as the previous code.
    EXPECT_EQ(GetPuckCode(), -2);  // no puck actor
    EXPECT_EQ(GetPuckSpeedMph(), 0);
    EXPECT_EQ(SetPuckCode(6), 6);
    AITest::Puck puck;
    g_aiPuck = &puck;
    // With a puck present, the new code goes to both the record and the puck, and the old one
    // moves to previousPuckCode.
    EXPECT_EQ(SetPuckCode(3), 3);
    EXPECT_EQ(g_matchRecord.previousPuckCode, 6);
    EXPECT_EQ(g_matchRecord.puckCode, 3);
    EXPECT_EQ(GetPuckCode(), 3);
    EXPECT_EQ(puck.GetCode(), 3);
    // 45 quarter-inches a step is 19.18 miles per hour.
    puck.PlacedBody().SetMotion(45.0f);
    EXPECT_EQ(GetPuckSpeedMph(), 19);
}

TEST_F(MatchRecordTest, SmallFieldsAndTheirRules)
{
    // Only the first nonzero kind sticks: setting 4 and then 0 leaves 2 in place.
    SetCallKind(2);
    SetCallKind(4);
    SetCallKind(0);
    EXPECT_EQ(GetCallKind(), 2);
    // The fight count is one byte, so incrementing it at 255 wraps to 0.
    g_matchRecord.fightCount = 255;
    IncrementFightCount();
    EXPECT_EQ(GetFightCount(), 0);
    IncrementFightCount();
    EXPECT_EQ(GetFightCount(), 1);
    ClearFightCount();
    EXPECT_EQ(GetFightCount(), 0);
    // SetFighterIndex returns the index it stored; the other fighter keeps the cleared 0.
    EXPECT_EQ(SetFighterIndex(1, 7), 7);
    EXPECT_EQ(GetFighterIndex(1), 7);
    EXPECT_EQ(GetFighterIndex(0), 0);

    AITest::Skater scorer(27);
    SetLastTouchIndex(&scorer);
    EXPECT_EQ(GetLastTouchIndex(), 27);
    SetGoalScorer(&scorer);
    SetShootoutShooter(&scorer);
    EXPECT_EQ(GetGoalScorer(), &scorer);
    EXPECT_EQ(GetShootoutShooter(), &scorer);

    // Team goals are read from the team statistics in the dynamic stats.
    g_gameDynamicStats.teams[1].values[kTeamStatGoals] = 4;
    EXPECT_EQ(GetTeamGoals(1), 4);
    EXPECT_EQ(GetTeamGoals(0), 0);
    g_matchRecord.endsFlag = 1;
    EXPECT_TRUE(AreEndsSwitched());
    g_matchRecord.penaltyShotOrShootout = 1;
    EXPECT_TRUE(IsPenaltyShotOrShootout());
}

TEST_F(MatchRecordTest, HumanTeamsCombineIntoAMatchupCode)
{
    const struct {
        std::uint8_t humans0, humans1;
        std::int32_t code0, code1;
    } cases[] = {{1, 1, 2, 2}, {1, 0, 0, 1}, {0, 2, 1, 0}, {0, 0, 3, 3}};
    for (const auto& c : cases) {
        g_humanControllerCount[0] = c.humans0;
        g_humanControllerCount[1] = c.humans1;
        EXPECT_EQ(CombineTeamFlags(0), c.code0);
        EXPECT_EQ(CombineTeamFlags(1), c.code1);
    }
}
