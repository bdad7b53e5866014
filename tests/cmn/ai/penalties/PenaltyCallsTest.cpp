// The called penalties: appending up to ten with the count of distinct
// penalized players, the release of the other team's first minor, the
// misconduct search, and the players the role table takes from the calls.
#include "cmn/ai/AITestTeams.h"

namespace {

using PenaltyCallsTest = AITest::TeamsFixture;

}  // namespace

// The number a skater is built with maps to a team and player in steps of 20, so 25 is stored as
// team 1, player 5. AddPenaltyCall returns the new count of calls.
TEST_F(PenaltyCallsTest, CallsCountEachPenalizedPlayerOnceAndAnEleventhIsIgnored)
{
    AITest::Skater a(3), b(7), c(25);
    // Player 3's two calls add two records but count him only once for team 0.
    EXPECT_EQ(AddPenaltyCall(&a, 22, kPenaltyCallMinor), 1);
    EXPECT_EQ(AddPenaltyCall(&a, 30, kPenaltyCallMinor), 2);
    EXPECT_EQ(AddPenaltyCall(&c, 24, 8), 3);
    EXPECT_EQ(GetPenalizedCount(0), 1);
    EXPECT_EQ(GetPenalizedCount(1), 1);
    const PenaltyCallRecord& third = g_penaltyCallList.records[2];
    EXPECT_EQ(third.team, 1);
    EXPECT_EQ(third.player, 5);
    EXPECT_EQ(third.kind, 24);
    EXPECT_EQ(third.state, 8);

    // Calls up to kPenaltyCallCapacity are still taken, and each returns the new count.
    for (std::int32_t i = 4; i <= kPenaltyCallCapacity; ++i) EXPECT_EQ(AddPenaltyCall(&a, 22, kPenaltyCallMinor), i);
    // A call past capacity returns 0 and adds neither a record nor a penalized player.
    EXPECT_EQ(AddPenaltyCall(&b, 22, kPenaltyCallMinor), 0);
    EXPECT_EQ(g_penaltyCallList.count, kPenaltyCallCapacity);
    EXPECT_EQ(GetPenalizedCount(0), 1);  // the ignored call counted nobody

    // Clearing resets the call count and both teams' penalized counts.
    ClearPenaltyCalls();
    EXPECT_EQ(g_penaltyCallList.count, 0);
    EXPECT_EQ(GetPenalizedCount(0), 0);
    EXPECT_EQ(GetPenalizedCount(1), 0);
}

TEST_F(PenaltyCallsTest, AReleaseFreesTheOtherTeamsFirstMinor)
{
    AITest::Skater home(4), away8(28), away9(29);
    AddPenaltyCall(&home, 22, kPenaltyCallMinor);
    AddPenaltyCall(&away8, 24, 8);
    AddPenaltyCall(&away9, 22, kPenaltyCallMinor);
    // Player 9 is flagged as boxed so that the release can be seen clearing the flag.
    g_penaltyBox.inBox[1][9] = 1;

    // Team 0 releases. Team 1's first call (player 8, state 8) is not a minor, so the minor of
    // player 9 is released and team 1's penalized count drops from 2 to 1.
    ReleasePenaltyCall(0);
    const PenaltyCallRecord& released = g_penaltyCallList.records[2];
    EXPECT_EQ(released.state, kPenaltyCallReleased);
    EXPECT_EQ(released.kind, kPenaltyCallKindReleased);
    EXPECT_FALSE(IsInPenaltyBox(1, 9));
    EXPECT_EQ(GetPenalizedCount(1), 1);
    EXPECT_EQ(g_penaltyCallList.records[0].state, kPenaltyCallMinor);  // its own team's call stays

    ReleasePenaltyCall(0);  // no minor of team 1 is left
    EXPECT_EQ(GetPenalizedCount(1), 1);
    EXPECT_EQ(g_penaltyCallList.records[1].state, 8);
}

// The away misconduct (33, i.e. team 1 player 13) comes first in the list and wins over the later
// home one. An empty list answers -1.
TEST_F(PenaltyCallsTest, TheFirstMisconductIsFoundByTeamAndIndex)
{
    AITest::Skater home(4), away(33);
    EXPECT_EQ(FindCallInState16(), -1);
    AddPenaltyCall(&home, 22, kPenaltyCallMinor);
    AddPenaltyCall(&away, 40, kPenaltyCallMisconduct);
    AddPenaltyCall(&home, 40, kPenaltyCallMisconduct);
    EXPECT_EQ(FindCallInState16(), 33);
}

// The candidates skip the goalie, the misconduct, player 5 with status code 4 and the released
// call. That leaves player 6 as candidate 0 and player 9 (state 8) as candidate 1.
TEST_F(PenaltyCallsTest, RoleCandidatesComeFromStandingCallsThenBoxedPlayers)
{
    AITest::Skater goalie(18), misconduct(2), absent(5), first(6), second(9), released(11);
    AddPenaltyCall(&goalie, 22, kPenaltyCallMinor);
    AddPenaltyCall(&misconduct, 40, kPenaltyCallMisconduct);
    AddPenaltyCall(&absent, 22, kPenaltyCallMinor);
    AddPenaltyCall(&first, 22, kPenaltyCallMinor);
    AddPenaltyCall(&released, 22, kPenaltyCallMinor);
    AddPenaltyCall(&second, 24, 8);
    // The release is set straight in the record, so only its state marks it as released.
    g_penaltyCallList.records[4].state = kPenaltyCallReleased;
    SetStatusCode(5, 4);
    EXPECT_EQ(PenaltyRoleCandidate(0, 0), 6);
    EXPECT_EQ(PenaltyRoleCandidate(0, 1), 9);

    // Past the calls: the team's n-th player with status code 3.
    SetStatusCode(12, 3);
    SetStatusCode(14, 3);
    SetStatusCode(15, 3);
    // Among players 12, 14 and 15 with status 3, index 2 is 15, and index 3 has none (-1). Team 1
    // has no status-3 player at all and answers -2 until player 31 gets the code.
    EXPECT_EQ(PenaltyRoleCandidate(0, 2), 15);
    EXPECT_EQ(PenaltyRoleCandidate(0, 3), -1);
    EXPECT_EQ(PenaltyRoleCandidate(1, 0), -2);
    SetStatusCode(31, 3);
    EXPECT_EQ(PenaltyRoleCandidate(1, 0), 31);
}
