// The penalty box: a teammate serving a goalie's penalty (delayed at three
// skaters, else costing a skater, named in the match penalty list, sent to
// the box once per pair), the team strength held within 3 and 5, and the
// power-play time of the short-handed team.
#include "cmn/ai/AITestTeams.h"

#include <initializer_list>

namespace {

// Each test starts with the home unit holding the goalie (18) in on-ice slot 0, player 3 in slot 1
// and player 5 in slot 2. Player 3 is already flagged as boxed, so the tests expect player 5 to be
// the first free skater on the ice.
class PenaltyBoxTest : public AITest::TeamsFixture {
protected:
    PenaltyBoxTest()
    {
        homeLineup_.SetOnIcePlayer(&goalie_, 0);
        homeLineup_.SetOnIcePlayer(&boxed_, 1);
        homeLineup_.SetOnIcePlayer(&server_, 2);
        g_penaltyBox.inBox[0][3] = 1;
    }

    AITest::Skater goalie_{18, 0, kActorKindGoalie};
    AITest::Skater boxed_{3};
    AITest::Skater server_{5};
};

// One record to preload through FillBox. index is the player's slot in the team's record array;
// the other fields land unchanged in the PenaltyBoxRecord fields of the same names.
struct BoxEntry {
    std::int32_t index;
    std::uint8_t kind, active, delayOrder;
    std::int32_t time;
    std::int32_t stackedTime = 0;  // one active stacked penalty when not 0
};

// Each listed record is reset to zero before its fields are set, so fields that BoxEntry does not
// carry (boxKind, the other stacked slots) cannot keep values from an earlier case. Records that
// are not listed are left as they are.
void FillBox(std::int32_t team, std::initializer_list<BoxEntry> entries)
{
    for (const BoxEntry& e : entries) {
        PenaltyBoxRecord& record = g_penaltyBox.records[team][e.index];
        record = {};
        record.kind = e.kind;
        record.active = e.active;
        record.delayOrder = e.delayOrder;
        record.time = e.time;
        // Only stacked slot 1 is used, with a leading 1. In the power-play table, 90 served plus a
        // stacked 120 gives the expected 210.
        if (e.stackedTime != 0) record.stacked[1] = {1, e.stackedTime};
    }
}

}  // namespace

TEST_F(PenaltyBoxTest, AGoaliesPenaltyIsServedByTheFirstFreeSkaterOnTheIce)
{
    // The goalie is flagged as boxed as well, so the test can show that serving clears his own
    // flag while player 5's flag is set.
    g_penaltyBox.inBox[0][18] = 1;
    // The second argument is the box kind and the fourth marks a penalty that counts against
    // strength; both are 1 here. The record of player 5 takes 1 and 1, with time 120, and strength
    // drops from 5 to 4.
    ServePenalty(&goalie_, 1, 120, 1, 7, 22);
    EXPECT_TRUE(IsInPenaltyBox(0, 5));
    EXPECT_FALSE(IsInPenaltyBox(0, 18));
    const PenaltyBoxRecord& record = g_penaltyBox.records[0][5];
    EXPECT_EQ(record.boxKind, 1);
    EXPECT_EQ(record.kind, 1);
    EXPECT_EQ(record.active, 1);
    EXPECT_EQ(record.delayOrder, 0);
    EXPECT_EQ(record.time, 120);
    EXPECT_EQ(home_.GetSkatersOnIce(), 4);
    EXPECT_EQ(server_.GetPerPlayByteBefore(), 255);  // sent to the box
}

TEST_F(PenaltyBoxTest, AtThreeSkatersACountingPenaltyIsDelayed)
{
    home_.SetSkatersOnIce(3);
    g_penaltyBox.delayCount[0] = 1;
    ServePenalty(&goalie_, 1, 120, 1, 7, 22);
    // With one penalty already delayed, the new one gets delayOrder delayCount + 1 = 2, and
    // strength stays at 3.
    EXPECT_EQ(g_penaltyBox.records[0][5].delayOrder, 2);
    EXPECT_EQ(home_.GetSkatersOnIce(), 3);

    // A penalty that does not count costs no skater.
    home_.SetSkatersOnIce(5);
    // Player 5 is freed again so that he can serve the second call.
    g_penaltyBox.inBox[0][5] = 0;
    ServePenalty(&goalie_, 0, 600, 0, 8, 40);
    EXPECT_EQ(g_penaltyBox.records[0][5].delayOrder, 0);
    EXPECT_EQ(home_.GetSkatersOnIce(), 5);
}

TEST_F(PenaltyBoxTest, TheMatchPenaltyListNamesTheServer)
{
    // All three records are team 0 and player 18 with value 22. Their states are 8, 8 on team 1,
    // and 4, and none has a server yet.
    g_matchPenaltyList.records[0] = {0, 18, 1, 22, 8, kNoPenaltyServer};
    g_matchPenaltyList.records[1] = {1, 18, 1, 22, 2, kNoPenaltyServer};
    g_matchPenaltyList.records[2] = {0, 18, 1, 22, 4, kNoPenaltyServer};
    g_matchPenaltyList.count = 3;
    // Record 0 is skipped because of its state 8, and record 1 because it belongs to team 1, so
    // record 2 (state 4) is the one that names player 5.
    ServePenalty(&goalie_, 1, 120, 1, 7, 22);  // with a box kind: state 2 or 4
    EXPECT_EQ(g_matchPenaltyList.records[0].server, kNoPenaltyServer);
    EXPECT_EQ(g_matchPenaltyList.records[1].server, kNoPenaltyServer);
    EXPECT_EQ(g_matchPenaltyList.records[2].server, 5);

    g_penaltyBox.inBox[0][5] = 0;
    ServePenalty(&goalie_, 0, 300, 0, 7, 24);  // without: state 8
    EXPECT_EQ(g_matchPenaltyList.records[0].server, 5);
}

TEST_F(PenaltyBoxTest, TheServerGoesToTheBoxOncePerPairAndNotForCode16)
{
    ServePenalty(&goalie_, 0, 120, 1, 7, 22);
    EXPECT_EQ(server_.GetPerPlayByteBefore(), 255);
    // Clearing the per-play bytes lets the next expectation tell whether he is sent to the box
    // again.
    server_.SetPerPlayBytes(0, 0);
    g_penaltyBox.inBox[0][5] = 0;
    ServePenalty(&goalie_, 0, 120, 1, 7, 22);  // the same server and last slot
    EXPECT_EQ(server_.GetPerPlayByteBefore(), 0);
    g_penaltyBox.inBox[0][5] = 0;
    // Code 16 never sends him, even though the fifth argument has changed.
    ServePenalty(&goalie_, 0, 120, 1, 8, 16);
    EXPECT_EQ(server_.GetPerPlayByteBefore(), 0);
    g_penaltyBox.inBox[0][5] = 0;
    // A new fifth argument with code 22 sends him again.
    ServePenalty(&goalie_, 0, 120, 1, 8, 22);
    EXPECT_EQ(server_.GetPerPlayByteBefore(), 255);
}

TEST_F(PenaltyBoxTest, WithoutAFreeSkaterNobodyServes)
{
    // With players 3 and 5 both boxed, no skater is free. His record stays inactive, strength
    // stays at 5 and no server is recorded.
    g_penaltyBox.inBox[0][5] = 1;
    ServePenalty(&goalie_, 1, 120, 1, 7, 22);
    EXPECT_EQ(g_penaltyBox.records[0][5].active, 0);
    EXPECT_EQ(home_.GetSkatersOnIce(), 5);
    EXPECT_EQ(g_penaltyBox.lastSentServer, -1);
}

TEST_F(PenaltyBoxTest, StrengthStaysBetweenThreeAndFive)
{
    // One AddSkater takes the away team to 5, and the two removals bring it down to 3.
    AddSkater(1);
    EXPECT_EQ(away_.GetSkatersOnIce(), 5);
    RemoveSkater(1);
    RemoveSkater(1);
    EXPECT_EQ(away_.GetSkatersOnIce(), 3);
    FillBox(1, {{2, 1, 0, 0, 120}, {4, 1, 1, 1, 120}, {6, 1, 1, 0, 120}});
    g_penaltyBox.delayCount[1] = 1;
    RemoveSkater(1);  // at three: the next active, undelayed penalty waits
    EXPECT_EQ(away_.GetSkatersOnIce(), 3);
    // Record 2 is inactive and record 4 was already delayed, so both keep their order. Record 6 is
    // the next active undelayed penalty and takes delayCount + 1 = 2.
    EXPECT_EQ(g_penaltyBox.records[1][2].delayOrder, 0);
    EXPECT_EQ(g_penaltyBox.records[1][4].delayOrder, 1);
    EXPECT_EQ(g_penaltyBox.records[1][6].delayOrder, 2);
    AddSkater(1);
    EXPECT_EQ(away_.GetSkatersOnIce(), 4);
}

TEST_F(PenaltyBoxTest, PowerPlayTimeOfTheShortHandedTeam)
{
    struct Case {
        const char* name;
        std::uint8_t home, away;
        std::initializer_list<BoxEntry> box;  // of the short-handed team
        std::int32_t expected;
    };
    const Case cases[] = {
        {"equal strength", 4, 4, {{2, 1, 1, 0, 90}}, 0},
        {"one served with a stacked penalty", 4, 5, {{2, 1, 1, 0, 90, 120}}, 210},
        {"one down adds the delayed time", 5, 4, {{2, 1, 1, 0, 90}, {7, 1, 1, 1, 50}}, 140},
        {"two served, the shorter first", 3, 5, {{2, 1, 1, 0, 100}, {3, 1, 1, 0, 60}}, 60},
        {"the only delayed is the last", 3, 5, {{2, 1, 1, 0, 100}, {3, 1, 1, 0, 60}, {4, 1, 1, 1, 80}}, 100},
        {"two delayed", 3, 5, {{2, 1, 1, 0, 100}, {3, 1, 1, 0, 60}, {4, 1, 1, 1, 80}, {5, 1, 1, 2, 30}}, 140},
        {"not counting, inactive and goalie records are left out", 3, 5,
         {{2, 0, 1, 0, 10}, {3, 1, 0, 0, 20}, {18, 1, 1, 0, 30}, {6, 1, 1, 0, 70}}, 70},
    };
    for (const Case& c : cases) {
        // Both teams' records are cleared before each case so that nothing from the previous case
        // adds to the sum.
        ClearPenaltyRecords();
        home_.SetSkatersOnIce(c.home);
        away_.SetSkatersOnIce(c.away);
        // On equal strength the box goes to team 1, and the expected sum is still 0.
        FillBox(c.home < c.away ? 0 : 1, c.box);
        EXPECT_EQ(GetPenaltyTimerSum(), c.expected) << c.name;
    }
}
