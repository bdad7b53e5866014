// The shared questions about the state of play: the delayed-penalty
// advantage, the play-state filter of referee calls, the first marked player
// and the random role-4 player.
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/AITestTeams.h"
#include "cmn/ai/match/PlayFlow.h"
#include "cmn/ai/predicates/PlayPredicates.h"
#include "cmn/ai/skaterplay/MatchAIGlobals.h"
#include "cmn/core/CrtRandom.h"
#include "cmn/league/gamedata/GameData.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Every test starts with empty match globals and game data, and play state 4.
class PlayPredicatesTest : public AITest::TeamsFixture {
protected:
    PlayPredicatesTest()
    {
        g_matchAIGlobals = {};
        g_gameData = {};
        g_playFlow.state = 4;
    }

    AITest::KeepGlobal<MatchAIGlobals> globals_{g_matchAIGlobals};
    AITest::KeepGlobal<GameData> gameData_{g_gameData};
    AITest::KeepGlobal<PlayFlow> flow_{g_playFlow};
    AITest::Skater homeGoalie_{18, 0, kActorKindGoalie};
    AITest::Skater homeCarrier_{3};
    AITest::Skater awayWinger_{24};
};

}  // namespace

TEST_F(PlayPredicatesTest, DelayedPenaltyAdvantageNeedsPuckUnitAndTheOtherTeamsCall)
{
    // The goalie fills the role-0 slot that the advantage needs.
    homeLineup_.SetOnIcePlayer(&homeGoalie_, 0);
    g_matchAIGlobals.puckController = &homeCarrier_;
    // The pending call is against team 1, so only the home team has the advantage.
    g_matchAIGlobals.pendingCall = kPendingCallFirstTeam + 1;
    EXPECT_TRUE(IsDelayedPenaltyAdvantage(&home_));
    EXPECT_FALSE(IsDelayedPenaltyAdvantage(&away_));  // the call is against it

    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"situation 2", [] { g_matchAIGlobals.situationWord = 2; }},
        {"loose puck", [] { g_matchAIGlobals.puckController = nullptr; }},
        {"the other team controls it", [this] { g_matchAIGlobals.puckController = &awayWinger_; }},
        {"calls against both teams", [] { g_matchAIGlobals.pendingCall = kPendingCallBothTeams; }},
        {"the call is against the team itself", [] { g_matchAIGlobals.pendingCall = kPendingCallFirstTeam; }},
        {"no role-0 player in the unit", [this] { homeLineup_.ClearOnIce(); }},
    };
    for (const Case& c : cases) {
        // Each case breaks one condition of the passing setup. The globals and the goalie slot are
        // restored after each case so that the breaks do not pile up.
        const MatchAIGlobals before = g_matchAIGlobals;
        c.change();
        EXPECT_FALSE(IsDelayedPenaltyAdvantage(&home_)) << c.name;
        g_matchAIGlobals = before;
        homeLineup_.SetOnIcePlayer(&homeGoalie_, 0);
    }
}

TEST_F(PlayPredicatesTest, OnlyLateCallsPassInPlayState5)
{
    // In state 4 a call of 21 passes; in state 5 only 37 to 39 of the values tried pass.
    EXPECT_TRUE(CallPassesPlayStateFilter(21));
    g_playFlow.state = 5;
    EXPECT_FALSE(CallPassesPlayStateFilter(21));
    EXPECT_FALSE(CallPassesPlayStateFilter(36));
    EXPECT_TRUE(CallPassesPlayStateFilter(37));
    EXPECT_TRUE(CallPassesPlayStateFilter(38));
    EXPECT_TRUE(CallPassesPlayStateFilter(39));
    EXPECT_FALSE(CallPassesPlayStateFilter(40));
}

TEST_F(PlayPredicatesTest, FirstFlaggedPlayerAnswersZeroWhenNoneIsMarked)
{
    EXPECT_EQ(FirstFlaggedPlayer(1), 0);
    g_gameData.teams[1].players[7].flags = 0x2FF;  // every bit but 0x100 counts for nothing
    g_gameData.teams[1].players[12].flags = kGameTeamPlayerPicked;
    g_gameData.teams[1].players[15].flags = kGameTeamPlayerPicked;
    // Player 12 of team 1 answers 32 (20 + 12), ahead of player 15. Player 7 is not counted
    // because his flags lack kGameTeamPlayerPicked.
    EXPECT_EQ(FirstFlaggedPlayer(1), 32);
    EXPECT_EQ(FirstFlaggedPlayer(0), 0);
}

TEST_F(PlayPredicatesTest, RandomRolePlayerTakesTheTeamByTheDrawsParity)
{
    AITest::Skater homeRole(4);
    AITest::Skater awayRole(26);
    homeLineup_.SetOnIcePlayer(&homeRole, 4);
    awayLineup_.SetOnIcePlayer(&awayRole, 4);
    // Each seed is drawn once to learn the parity and then set again, so RandomTeamRolePlayer sees
    // the same first draw. Even picks the home role-4 player (4), odd the away one (26).
    for (std::uint32_t seed = 1; seed < 6; ++seed) {
        CrtSrand(seed);
        const std::int32_t team = CrtRand() & 1;
        CrtSrand(seed);
        EXPECT_EQ(RandomTeamRolePlayer(), team == 0 ? 4 : 26) << "seed " << seed;
    }
    homeLineup_.ClearOnIce();
    awayLineup_.ClearOnIce();
    // With no role-4 player on either team the answer is -1.
    EXPECT_EQ(RandomTeamRolePlayer(), -1);
    // The generator is left seeded with 1.
    CrtSrand(1);
}
