// The player-role table's builder: each team's featured, named, goalie,
// line-up, bench and penalty-box entries, the fixed teams and actors, the
// skater lists, the random skater, and the face-off win's role rule.
#include "cmn/ai/AITestGlobals.h"
#include "cmn/ai/AITestTeams.h"
#include "cmn/ai/cues/CueRegisters.h"
#include "cmn/ai/cues/PlayerRoles.h"
#include "cmn/league/gamedata/GameData.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class PlayerRolesTest : public AITest::TeamsFixture {
protected:
    PlayerRolesTest()
    {
        for (std::uint8_t slot = 0; slot < 2 * kTeamPlayerCount; ++slot) {
            players_.push_back(std::make_unique<AITest::Skater>(slot));
            Enter(*players_.back());
        }
        for (auto& entry : g_gameData.teams)
            for (auto& player : entry.players) player.flags = 0;
        // Team 0: goalie 18 and skaters 1-5 on the ice; team 1: goalie 38
        // and skaters 21-25, no extra attacker.
        homeLineup_.SetOnIcePlayer(players_[18].get(), 0);
        awayLineup_.SetOnIcePlayer(players_[38].get(), 0);
        for (std::int32_t place = 1; place <= 5; ++place) {
            homeLineup_.SetOnIcePlayer(players_[place].get(), place);
            awayLineup_.SetOnIcePlayer(players_[20 + place].get(), place);
        }
        // Team 0 dresses goalie 19 as the second line's extra attacker.
        const std::int32_t homeLines[3][kLineEntryCount] = {
            {18, 1, 2, 3, 4, 5, -1}, {-1, 6, 7, 8, 9, 10, 19}, {-1, 11, 12, 13, 14, 15, -1}};
        for (std::int32_t line = 0; line < 3; ++line)
            for (std::int32_t entry = 0; entry < kLineEntryCount; ++entry)
                GetLineTable(0)[line][entry] = homeLines[line][entry];
        GetLineTable(1)[0][0] = 38;
        GetLineTable(1)[0][1] = 21;
        GetLineTable(1)[0][2] = 30;
    }

    static std::vector<std::int32_t> Roles(std::int32_t first, std::int32_t count)
    {
        std::vector<std::int32_t> roles;
        for (std::int32_t i = first; i < first + count; ++i) roles.push_back(GetPlayerRole(i));
        return roles;
    }

    AITest::KeepGlobal<GameData> gameData_{g_gameData};
    AITest::KeepGlobal<CueRegisters> cues_{g_cueRegisters};
    std::vector<std::unique_ptr<AITest::Skater>> players_;
};

using RoleList = std::vector<std::int32_t>;

}  // namespace

TEST_F(PlayerRolesTest, TeamAAndTeamBEntriesComeFromTheirLineupsBenchesAndBoxes)
{
    g_cueRegisters.cuePairLatch = 1;
    EXPECT_EQ(BuildPlayerRoleTable(0, 3, -1, 0), 3);
    EXPECT_EQ(g_cueRegisters.cuePairLatch, 0);

    // Slot 0 is team 0's pick without a flagged player; the line-up's
    // pickers start at the goalie.
    EXPECT_EQ(Roles(4, 11), (RoleList{3, 0, 18, 18, 19, 4, 3, 5, 1, 2, 42}));
    // Off-ice dressed players, the goalie first.
    EXPECT_EQ(Roles(15, 9), (RoleList{19, 6, 7, 8, 9, 10, 11, 12, 13}));
    EXPECT_EQ(Roles(24, 3), (RoleList{-1, -1, -1}));
    EXPECT_EQ(Roles(27, 9), (RoleList{38, 21, 38, 24, 23, 25, 21, 22, 43}));
    EXPECT_EQ(Roles(36, 9), (RoleList{30, -1, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(Roles(45, 4), (RoleList{-2, -2, -2, -1}));
    EXPECT_TRUE(GetPlayerRole(0) == 4 || GetPlayerRole(0) == 24);  // the role-4 place of either team

    // Unfilled entries stay unset.
    for (std::int32_t index : {1, 2, 3, 105, 106, 113}) EXPECT_EQ(GetPlayerRole(index), kPlayerRoleUnset) << index;
}

TEST_F(PlayerRolesTest, TheFixedTeamsActorsAndSkaterLists)
{
    BuildPlayerRoleTable(1, 22, 7, 0);
    EXPECT_EQ(GetPlayerRole(50), 42);
    EXPECT_EQ(Roles(51, 9), (RoleList{19, 6, 7, 8, 9, 10, 11, 12, 13}));
    EXPECT_EQ(Roles(60, 6), (RoleList{3, 5, 1, 2, 2, 18}));
    EXPECT_EQ(Roles(66, 2), (RoleList{-1, 43}));
    EXPECT_EQ(Roles(77, 11), (RoleList{24, 23, 25, 21, 22, 38, -2, -2, 40, 41, 41}));
    EXPECT_EQ(GetPlayerRole(108), -1);
    EXPECT_EQ(GetPlayerRole(133), 7);  // the given opponent player

    // Team A is team 1 here: its skaters 20-36, and team 0's 0-16.
    for (std::int32_t i = 0; i < 17; ++i) {
        EXPECT_EQ(GetPlayerRole(88 + i), 20 + i);
        EXPECT_EQ(GetPlayerRole(116 + i), i);
    }
    const std::int32_t random = GetPlayerRole(114);
    EXPECT_TRUE(random >= 20 && random < 38 && random != 22) << random;
}

TEST_F(PlayerRolesTest, MissingPlayersFallBackAndTheFaceoffWinWantsRoleOne)
{
    // A missing team B place is filled by a line-up player not yet chosen.
    awayLineup_.SetOnIcePlayer(nullptr, 5);
    BuildPlayerRoleTable(-4, -1, -1, 0);  // a negative team counts as team 0
    EXPECT_EQ(GetPlayerRole(4), 1);
    EXPECT_EQ(GetPlayerRole(32), 22);  // place 5 is empty: 38, 21 and 38 are chosen
    EXPECT_EQ(GetPlayerRole(133), 38);

    // Team 0's missing places carry the previous entry's player.
    homeLineup_.SetOnIcePlayer(nullptr, 5);
    homeLineup_.SetOnIcePlayer(nullptr, 3);
    BuildPlayerRoleTable(0, 3, -1, 0);
    EXPECT_EQ(Roles(51, 9), (RoleList{19, 3, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(Roles(60, 5), (RoleList{11, 11, 1, 2, 2}));

    // A flagged team player is team A's first named player.
    g_gameData.teams[0].players[9].flags = kGameTeamPlayerPicked;
    BuildPlayerRoleTable(0, 3, -1, 0);
    EXPECT_EQ(GetPlayerRole(5), 9);

    players_[7] = std::make_unique<AITest::Skater>(7, 1);
    Enter(*players_[7]);
    BuildPlayerRoleTable(0, 3, -1, kRoleEventKindFaceoffWin);
    EXPECT_EQ(GetPlayerRole(9), 7);
    BuildPlayerRoleTable(0, 3, -1, 0);
    EXPECT_EQ(GetPlayerRole(9), 4);
}
