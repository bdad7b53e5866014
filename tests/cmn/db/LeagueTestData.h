// A small league for the tests of statements, joins, cursors and files:
// teams, players and the roster that links them, filled through the
// engine's own insert, with the codes of their tables and columns.
#pragma once

#include "DbTestSupport.h"

#include <cstdint>

namespace DbTest {

constexpr std::uint32_t kLeagueRoster = Code("ROST");
constexpr std::uint32_t kLeagueIndx = Code("INDX");
constexpr std::uint32_t kLeagueName = Code("NAME");
constexpr std::uint32_t kLeagueGoal = Code("GOAL");
constexpr std::uint32_t kLeagueTeamOf = Code("TEAM");
constexpr std::uint32_t kLeaguePlayOf = Code("PLAY");

struct LeaguePlayer {
    std::uint32_t index;
    const char* name;
    std::int32_t goals;
    std::uint32_t team; // roster entry; kLeagueNoTeam for a free agent
};

constexpr std::uint32_t kLeagueNoTeam = 99;

// Teams 0 Oilers, 1 Kings, 2 Flames (Flames have nobody on the roster).
inline const char* const kLeagueTeams[] = {"Oilers", "Kings", "Flames"};

inline const LeaguePlayer kLeaguePlayers[] = {
    {10, "Gretzky", 52, 0}, {11, "Kurri", 41, 0}, {12, "Messier", 33, 0},
    {20, "Dionne", 47, 1},  {21, "Taylor", 29, 1}, {30, "Lemieux", 12, kLeagueNoTeam},
};

// TEAM (INDX u8, NAME 8 bytes), PLAY (INDX u16, NAME 12 bytes, GOAL s16)
// and ROST (TEAM u8, PLAY u16) in database kDb, with room to spare.
class LeagueFixture : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        MakeLeague();
    }

    void MakeLeague()
    {
        const auto teams = Columns({Column(kDbColumnUnsigned, kLeagueIndx, 8), Column(kDbColumnString, kLeagueName, 64)});
        const auto players = Columns({Column(kDbColumnUnsigned, kLeagueIndx, 16), Column(kDbColumnString, kLeagueName, 96),
                                      Column(kDbColumnSigned, kLeagueGoal, 16)});
        const auto roster = Columns({Column(kDbColumnUnsigned, kLeagueTeamOf, 8), Column(kDbColumnUnsigned, kLeaguePlayOf, 16)});
        ASSERT_EQ(Q7DB_CreateTable(kDb, kTeam, teams.data(), 16), kDbNone);
        ASSERT_EQ(Q7DB_CreateTable(kDb, kPlay, players.data(), 32), kDbNone);
        ASSERT_EQ(Q7DB_CreateTable(kDb, kLeagueRoster, roster.data(), 32), kDbNone);
        for (std::uint32_t team = 0; team < 3; ++team)
            ASSERT_EQ(Insert(kTeam, Bindings().Set(kLeagueIndx, team).Text(kLeagueName, kLeagueTeams[team])), kDbNone);
        for (const LeaguePlayer& player : kLeaguePlayers) {
            ASSERT_EQ(Insert(kPlay, Bindings()
                                        .Set(kLeagueIndx, player.index)
                                        .Text(kLeagueName, player.name)
                                        .Set(kLeagueGoal, static_cast<std::uint32_t>(player.goals))),
                      kDbNone);
            if (player.team != kLeagueNoTeam) {
                ASSERT_EQ(Insert(kLeagueRoster, Bindings().Set(kLeagueTeamOf, player.team).Set(kLeaguePlayOf, player.index)),
                          kDbNone);
            }
        }
    }
};

} // namespace DbTest
