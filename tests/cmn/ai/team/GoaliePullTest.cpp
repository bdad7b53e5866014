// The late-game goalie pull: the score and the third-period clock with its
// random margin, a stopped game, the puck's depth in live play and a call
// pending against the team. From state 0 the generator's AIRand (10) draws
// run 0, 2, 7.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/match/MatchRecord.h"
#include "cmn/ai/match/RefereeCallRecord.h"
#include "cmn/ai/random/AIRand.h"
#include "cmn/ai/skaterplay/MatchAIGlobals.h"
#include "cmn/ai/team/GoaliePull.h"
#include "cmn/ai/team/TeamAI.h"
#include "cmn/league/gamedata/GameData.h"

#include <gtest/gtest.h>

namespace {

// Each test starts in period 2 at 25 s, with a puck zone of depth 3000 naming team 1. The stats,
// the AI globals and the referee call record are cleared, and the generator is seeded to 0. The
// destructor puts back the generator state saved on entry.
class GoaliePullTest : public ::testing::Test {
protected:
    // savedRand_ reads the generator before SeedAIRand(0) runs in the body. The KeepGlobal
    // members, built from their initialisers before the body, take the globals before they are
    // cleared.
    GoaliePullTest() : savedRand_(GetAIRandState())
    {
        g_matchRecord = {};
        g_matchRecord.period = 2;
        g_matchRecord.clockSeconds = 25;
        g_gameDynamicStats = {};
        g_matchAIGlobals = {};
        g_refereeCallRecord = {};
        // A depth of 3000 for team 1 keeps live play from standing in the way, so the first test
        // turns only on score, period and clock.
        g_matchAIGlobals.puckZone = {3000, 1};
        SeedAIRand(0);
    }
    ~GoaliePullTest() override { SeedAIRand(savedRand_); }

    static void SetScore(std::int16_t home, std::int16_t away)
    {
        // The score is read from the goals stat of each team in the game's dynamic stats.
        g_gameDynamicStats.teams[0].values[kTeamStatGoals] = home;
        g_gameDynamicStats.teams[1].values[kTeamStatGoals] = away;
    }

    // This is team index 1, so the away column of each case is this team's score.
    CTeamAI away_{1};
    AITest::KeepGlobal<MatchRecord> match_{g_matchRecord};
    AITest::KeepGlobal<GameDynamicStats> stats_{g_gameDynamicStats};
    AITest::KeepGlobal<MatchAIGlobals> globals_{g_matchAIGlobals};
    AITest::KeepGlobal<RefereeCallRecord> call_{g_refereeCallRecord};
    std::uint32_t savedRand_;
};

}  // namespace

TEST_F(GoaliePullTest, OnlyATeamDownByOneOrTwoLateInTheThirdPeriod)
{
    struct Case {
        const char* name;
        std::int16_t home, away, period, clock;
        bool expected;
        std::uint32_t drawsMade;
    };
    // The draw comes only after the score check passes. The three score rejections leave the state
    // at 0, while every case one or two goals down makes one draw, even in period 1.
    const Case cases[] = {
        {"level", 2, 2, 2, 10, false, 0},
        {"down by three", 4, 1, 2, 10, false, 0},
        {"leading", 1, 2, 2, 10, false, 0},
        {"down by one, 30 s and the draw 0", 3, 2, 2, 30, true, 1},
        {"down by one, 31 s", 3, 2, 2, 31, false, 1},
        {"down by two, 35 s", 4, 2, 2, 35, true, 1},
        {"second period", 3, 2, 1, 10, false, 1},  // the draw is made all the same
    };
    for (const Case& c : cases) {
        // Reseeding for each case makes the first draw 0, so one goal down the line falls between
        // 30 s and 31 s.
        SeedAIRand(0);
        SetScore(c.home, c.away);
        g_matchRecord.period = c.period;
        g_matchRecord.clockSeconds = c.clock;
        EXPECT_EQ(ShouldPullGoalie(&away_), c.expected) << c.name;
        EXPECT_EQ(GetAIRandState(), c.drawsMade ? 1u : 0u) << c.name;
    }
}

TEST_F(GoaliePullTest, LivePlayNeedsThePuckDeepAndNoCallAgainstTheTeam)
{
    SetScore(3, 2);
    g_matchRecord.whistle = 1;
    g_matchRecord.clockSeconds = 30;
    g_matchAIGlobals.puckZone = {0, 1};
    // A stopped game is enough, even with the puck at depth 0 on the team's side.
    EXPECT_TRUE(ShouldPullGoalie(&away_));  // play stopped

    g_matchRecord.whistle = 0;
    EXPECT_FALSE(ShouldPullGoalie(&away_));  // the puck at depth 0
    // In live play the puck must lie deep enough in the zone naming the team: a depth of 2044 is,
    // 1804 is not.
    g_matchAIGlobals.puckZone.depth = 2044;
    EXPECT_TRUE(ShouldPullGoalie(&away_));
    g_matchAIGlobals.puckZone.depth = 1804;
    EXPECT_FALSE(ShouldPullGoalie(&away_));
    // A skater controlling the puck lifts the depth rule, even at 1804.
    AITest::SlotActor controller(3, kActorKindSkater);
    g_matchAIGlobals.puckController = &controller;
    EXPECT_TRUE(ShouldPullGoalie(&away_));
    g_matchAIGlobals.puckController = nullptr;

    // When the zone names the other team, the depth rule no longer applies.
    g_matchAIGlobals.puckZone = {0, 0};  // the record names the other team
    EXPECT_TRUE(ShouldPullGoalie(&away_));
    // kPendingCallFirstTeam plus a team index marks a call against that team. So + 1 stops the
    // pull for away_, while a call against team 0 does not.
    g_matchAIGlobals.pendingCall = kPendingCallFirstTeam + 1;
    EXPECT_FALSE(ShouldPullGoalie(&away_));
    g_matchAIGlobals.pendingCall = kPendingCallFirstTeam;
    EXPECT_TRUE(ShouldPullGoalie(&away_));
}
