// The actor tables: look-ups by slot, handle, team and net with their
// sentinels, the error line of a bad handle, the other team's goalie and the
// on-ice places of the line-ups.
#include "cmn/ai/AITestActors.h"
#include "cmn/ai/pairs/PairManager.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/team/TeamAI.h"
#include "cmn/ai/team/TeamLineup.h"
#include "cmn/core/Print.h"
#include "cmn/league/gamedata/GameData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Collects the text sent to the capture device, so the tests can compare the error lines exactly.
std::string g_tablesPrinted;

// Registered as print device 7; it appends each text and returns 0.
int CaptureTablesPrint(int, const char* text)
{
    g_tablesPrinted += text;
    return 0;
}

// A cast of 40 players (18, 19, 38 and 39 goalies), the referee, the crowd
// member, two coaches, two nets and the puck in the tables; everything is
// cleared again afterwards.
class ActorTablesTest : public ::testing::Test {
protected:
    // The game data is copied before the tests change goalie line slots, and written back in the
    // destructor.
    ActorTablesTest() : savedData_(g_gameData)
    {
        for (std::uint8_t slot = 0; slot < 40; ++slot) {
            const bool goalie = slot % 20 >= 18;
            // Each player goes into the team-player, handle and slot tables at its own slot, so
            // all three look-ups give the same object for slots 0 to 39.
            players_.push_back(
                std::make_unique<AITest::Skater>(slot, 0, goalie ? kActorKindGoalie : kActorKindSkater));
            g_aiTeamPlayerTable[slot] = players_.back().get();
            g_aiHandleTable[slot] = players_.back().get();
            g_aiActorSlotTable[slot] = players_.back().get();
        }
        // The referee sits at kRefereeSlot in both the handle and slot tables; handle 40 resolves
        // to it in the test below.
        g_aiHandleTable[kRefereeSlot] = &referee_;
        g_aiActorSlotTable[kRefereeSlot] = &referee_;
        g_aiActorSlotTable[kCrowdSlot] = &crowd_;
        g_aiActorSlotTable[kFirstCoachSlot] = &coach0_;
        g_aiActorSlotTable[kFirstCoachSlot + 1] = &coach1_;
        // Nets and the puck are set in their own tables and the slot table at once, so both kinds
        // of look-up agree.
        g_aiActorSlotTable[kFirstNetSlot] = g_aiNetTable[0] = &net0_;
        g_aiActorSlotTable[kFirstNetSlot + 1] = g_aiNetTable[1] = &net1_;
        g_aiActorSlotTable[kPuckSlot] = g_aiPuck = &puck_;
        for (int team = 0; team < 2; ++team) {
            g_teamAITable[team] = &teamAI_[team];
            g_teamLineupTable[team] = &lineup_[team];
        }
        ResetPrintChannels();
        // The console is turned off and only the capture device enabled, so printed errors land in
        // g_tablesPrinted and nowhere else.
        EnablePrintDevice(kPrintDevConsole, false);
        RegisterPrintDevice(7, "tables_capture", CaptureTablesPrint);
        EnablePrintDevice(7, true);
        g_tablesPrinted.clear();
    }
    ~ActorTablesTest() override
    {
        ResetPrintChannels();
        // Every table is emptied because it points at fixture members that die with the fixture.
        std::fill(std::begin(g_aiActorSlotTable), std::end(g_aiActorSlotTable), nullptr);
        std::fill(std::begin(g_aiHandleTable), std::end(g_aiHandleTable), nullptr);
        std::fill(std::begin(g_aiTeamPlayerTable), std::end(g_aiTeamPlayerTable), nullptr);
        g_teamAITable[0] = g_teamAITable[1] = nullptr;
        g_teamLineupTable[0] = g_teamLineupTable[1] = nullptr;
        g_aiNetTable[0] = g_aiNetTable[1] = nullptr;
        g_aiPuck = nullptr;
        g_gameData = savedData_;
    }

    tPlayer* Player(int slot) { return players_[slot].get(); }

    std::vector<std::unique_ptr<AITest::Skater>> players_;
    AITest::Referee referee_;
    AITest::SlotActor crowd_{kCrowdSlot, kActorKindCrowd};
    AITest::SlotActor coach0_{kFirstCoachSlot, kActorKindCoach};
    AITest::SlotActor coach1_{kFirstCoachSlot + 1, kActorKindCoach};
    AITest::Net net0_{44, -4166.0f};
    AITest::Net net1_{45, 4166.0f};
    AITest::Puck puck_;
    // Each lineup is tied to the team AI of the same index, which the lineup's GetTeamAI returns.
    CTeamAI teamAI_[2] = {CTeamAI(0), CTeamAI(1)};
    CTeamLineup lineup_[2] = {CTeamLineup(&teamAI_[0]), CTeamLineup(&teamAI_[1])};

private:
    GameData savedData_;
};

}  // namespace

TEST_F(ActorTablesTest, HandlesOutsideTheTablePrintTheirErrorAndGiveNull)
{
    // Handles 0 to 39 give the players and 40 the referee, with nothing printed.
    EXPECT_EQ(HandleToSkaterPtr(40), &referee_);
    EXPECT_EQ(HandleToSkaterPtr(0), Player(0));
    EXPECT_EQ(HandleToSkaterPtr(39), Player(39));
    EXPECT_EQ(g_tablesPrinted, "");
    // -1, the none value, gives null without an error line.
    EXPECT_EQ(HandleToSkaterPtr(-1), nullptr);  // silently
    EXPECT_EQ(g_tablesPrinted, "");

    const struct {
        std::int32_t handle;
        const char* line;
    } cases[] = {
        {41, "HandleToSkaterPtr: Error, handle = 41\n"},
        {46, "HandleToSkaterPtr: Error, handle = 46\n"},
        {-2, "HandleToSkaterPtr: Error, handle = -2\n"},
        {1000000, "HandleToSkaterPtr: Error, handle = 1000000\n"},
    };
    // Other out-of-range handles, negative or past 40, each print one line naming the handle and
    // give null; the buffer is cleared per case so each line is checked alone.
    for (const auto& c : cases) {
        g_tablesPrinted.clear();
        EXPECT_EQ(HandleToSkaterPtr(c.handle), nullptr);
        EXPECT_EQ(g_tablesPrinted, c.line);
    }
}

TEST_F(ActorTablesTest, SlotsReachTheWholeCast)
{
    // Slots 41 to 46 hold the crowd member, the two coaches, the two nets and the puck; -1 and 47
    // fall outside and give null.
    EXPECT_EQ(GetActorBySlot(41), &crowd_);
    EXPECT_EQ(GetActorBySlot(42), &coach0_);
    EXPECT_EQ(GetActorBySlot(43), &coach1_);
    EXPECT_EQ(GetActorBySlot(44), &net0_);
    EXPECT_EQ(GetActorBySlot(46), &puck_);
    EXPECT_EQ(GetActorBySlot(20), Player(20));
    EXPECT_EQ(GetActorBySlot(-1), nullptr);
    EXPECT_EQ(GetActorBySlot(47), nullptr);
    EXPECT_EQ(GetActorBySlot(41)->GetKind(), kActorKindCrowd);
    // The reverse look-up gives an actor's slot, or -1 for null.
    EXPECT_EQ(ActorSlotOrNone(&coach1_), 43);
    EXPECT_EQ(ActorSlotOrNone(nullptr), -1);
}

TEST_F(ActorTablesTest, TeamsAndNetsByIndex)
{
    EXPECT_EQ(GetTeamAI(1), &teamAI_[1]);
    EXPECT_EQ(GetTeamAI(-1), nullptr);
    EXPECT_EQ(GetTeamAI(2), nullptr);
    EXPECT_EQ(TeamIndexOrNone(GetTeamAI(1)), 1);
    EXPECT_EQ(TeamIndexOrNone(nullptr), -1);
    EXPECT_EQ(GetTeamLineup(0), &lineup_[0]);
    EXPECT_EQ(GetTeamLineupIndex(&lineup_[1]), 1);
    EXPECT_EQ(GetTeamLineupIndex(nullptr), -1);
    // A lineup that is not in the table gives -1 just as null does.
    CTeamLineup stranger(nullptr);
    EXPECT_EQ(GetTeamLineupIndex(&stranger), -1);

    EXPECT_EQ(GetNet(0), &net0_);
    EXPECT_EQ(GetNet(1), &net1_);
    EXPECT_EQ(GetNet(-1), nullptr);
    EXPECT_EQ(GetNetIndex(&net0_), 0);
    EXPECT_EQ(GetNetIndex(&net1_), 1);
    // Only the two net objects have indexes; the puck gives -1.
    EXPECT_EQ(GetNetIndex(&puck_), -1);
    EXPECT_EQ(GetNetIndex(nullptr), -1);

    // The entry's first value is read back as the actor slot.
    const CPairEntry entry{12, nullptr};
    EXPECT_EQ(EntryActorSlotOrNone(&entry), 12);
    EXPECT_EQ(EntryActorSlotOrNone(nullptr), -1);
}

TEST_F(ActorTablesTest, TheOtherTeamsGoalieComesFromItsGameData)
{
    // Goalie line slots count from each team's first player: team 1's 19 is overall slot 20 + 19 =
    // 39, team 0's 18 is slot 18.
    g_gameData.teams[1].lineSlots[kLineSlotStartingGoalie] = 19;
    g_gameData.teams[0].lineSlots[kLineSlotStartingGoalie] = 18;
    EXPECT_EQ(GetGoalieOfOtherTeam(0), Player(39));
    EXPECT_EQ(GetGoalieOfOtherTeam(1), Player(18));
    // An index beyond the team finds nobody rather than the next team's player.
    g_gameData.teams[0].lineSlots[kLineSlotStartingGoalie] = 25;
    EXPECT_EQ(GetGoalieOfOtherTeam(1), nullptr);
}

TEST_F(ActorTablesTest, OnIcePlacesAnswerTheUnitQueries)
{
    // With no one on the ice the queries give -1, except that place 2 of team 1 is expected to
    // give -2.
    EXPECT_EQ(GetFirstUnitPlayer(0), -1);
    EXPECT_EQ(GetUnitPlayerSlot(0, 2), -1);
    EXPECT_EQ(GetUnitPlayerSlot(1, 2), -2);
    EXPECT_EQ(FindUnitPlayerExcept(0, -1, -1, -1), -1);

    CTeamLineup& lineup = lineup_[0];
    lineup.SetOnIcePlayer(Player(18), 0);  // the goalie's place
    lineup.SetOnIcePlayer(Player(4), 2);
    lineup.SetOnIcePlayer(Player(7), 3);
    // Place 0 holds the goalie, yet the first unit player is 4 from place 2, so place 0 is passed
    // over here.
    EXPECT_EQ(GetFirstUnitPlayer(0), 4);
    EXPECT_EQ(GetUnitPlayerSlot(0, 3), 7);
    EXPECT_EQ(GetUnitPlayerSlot(0, 0), 18);
    EXPECT_EQ(GetUnitPlayerSlot(0, 9), -1);  // no such place
    // With nothing excluded the search finds the goalie in place 0; excluding 18 and 4 leaves 7,
    // and excluding all three finds nobody.
    EXPECT_EQ(FindUnitPlayerExcept(0, -1, -1, -1), 18);
    EXPECT_EQ(FindUnitPlayerExcept(0, 18, 4, -1), 7);
    EXPECT_EQ(FindUnitPlayerExcept(0, 18, 4, 7), -1);
    EXPECT_EQ(GetFirstUnitPlayer(2), -1);  // no such team
}

TEST_F(ActorTablesTest, TheOnIceCountCountsSkatersOutsideTheGoaliePlace)
{
    CTeamLineup& lineup = lineup_[1];
    lineup.SetOnIcePlayer(Player(38), 0);  // the goalie: not counted
    lineup.SetOnIcePlayer(Player(20), 0);  // a skater in place 0: not counted either
    lineup.SetOnIcePlayer(Player(21), 1);
    lineup.SetOnIcePlayer(Player(22), 1);  // the place was taken
    // Only place 1 counts so far.
    EXPECT_EQ(lineup.GetOnIceCount(), 1);
    lineup.SetOnIcePlayer(Player(39), 6);  // a goalie in place 6
    EXPECT_EQ(lineup.GetOnIceCount(), 1);
    lineup.SetOnIcePlayer(Player(23), 6);  // an extra skater over the goalie
    // The skater set over the goalie in place 6 replaces it there and counts, bringing the count
    // to 2.
    EXPECT_EQ(lineup.GetOnIceCount(), 2);
    EXPECT_EQ(lineup.GetPlayer(6), Player(23));
    // Clearing empties the places and the count but keeps the link to the team AI.
    lineup.ClearOnIce();
    EXPECT_EQ(lineup.GetOnIceCount(), 0);
    EXPECT_EQ(lineup.GetPlayer(1), nullptr);
    EXPECT_EQ(lineup.GetTeamAI(), &teamAI_[1]);
}
