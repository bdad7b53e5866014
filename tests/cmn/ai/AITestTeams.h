// Two teams for the penalty, line and team tests: their AI records and
// line-ups in the actor tables, the player table emptied, and the lines,
// penalty records, status words and skater slots cleared; all restored
// afterwards.
#pragma once

#include "cmn/ai/AITestActors.h"
#include "cmn/ai/injury/PlayerStatusWords.h"
#include "cmn/ai/lines/LineTables.h"
#include "cmn/ai/lines/SkaterSlots.h"
#include "cmn/ai/penalties/MatchPenaltyList.h"
#include "cmn/ai/penalties/PenaltyBox.h"
#include "cmn/ai/penalties/PenaltyCalls.h"
#include "cmn/ai/penalties/PenaltyCodes.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/team/TeamAI.h"
#include "cmn/ai/team/TeamLineup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>

namespace AITest {

// Keeps both teams' line tables as a test found them.
class KeepLineTables {
public:
    KeepLineTables()
    {
        for (std::int32_t team = 0; team < 2; ++team) std::memcpy(saved_[team], GetLineTable(team), sizeof saved_[team]);
    }
    ~KeepLineTables()
    {
        for (std::int32_t team = 0; team < 2; ++team) std::memcpy(GetLineTable(team), saved_[team], sizeof saved_[team]);
    }
    KeepLineTables(const KeepLineTables&) = delete;
    KeepLineTables& operator=(const KeepLineTables&) = delete;

    // Every entry of both teams -1.
    static void Empty()
    {
        for (std::int32_t team = 0; team < 2; ++team) std::memset(GetLineTable(team), 0xFF, sizeof(LineTable));
    }

private:
    LineTable saved_[2];
};

class TeamsFixture : public ::testing::Test {
protected:
    TeamsFixture()
    {
        std::copy(std::begin(g_aiTeamPlayerTable), std::end(g_aiTeamPlayerTable), savedPlayers_);
        std::copy(std::begin(g_teamAITable), std::end(g_teamAITable), savedTeams_);
        std::copy(std::begin(g_teamLineupTable), std::end(g_teamLineupTable), savedLineups_);
        std::fill(std::begin(g_aiTeamPlayerTable), std::end(g_aiTeamPlayerTable), nullptr);
        g_teamAITable[0] = &home_;
        g_teamAITable[1] = &away_;
        g_teamLineupTable[0] = &homeLineup_;
        g_teamLineupTable[1] = &awayLineup_;
        ClearPenaltyRecords();
    }
    ~TeamsFixture() override
    {
        ClearPenaltyRecords();
        std::copy(std::begin(savedPlayers_), std::end(savedPlayers_), g_aiTeamPlayerTable);
        std::copy(std::begin(savedTeams_), std::end(savedTeams_), g_teamAITable);
        std::copy(std::begin(savedLineups_), std::end(savedLineups_), g_teamLineupTable);
    }

    static void ClearPenaltyRecords()
    {
        g_penaltyCallList = {};
        g_penaltyBox = {{}, {}, {}, -1, -1};
        g_matchPenaltyList = {};
        g_penaltyCodeList = {};
        std::fill(std::begin(g_playerStatusWords), std::end(g_playerStatusWords), 0u);
        KeepLineTables::Empty();
        ClearSkaterSlots();
    }
    // The line-up's list holds these players, in this order.
    static void ListPlayers(CTeamLineup& lineup, std::int32_t list, std::initializer_list<tPlayer*> players)
    {
        lineup.GetPlayerList().ClearList(list);
        for (tPlayer* player : players) lineup.GetPlayerList().Append(list, player);
    }
    // The player joins the team table by its slot.
    static void Enter(Skater& player) { g_aiTeamPlayerTable[player.GetSlot()] = &player; }
    static void SetStatusCode(std::int32_t handle, std::uint32_t code) { g_playerStatusWords[handle] = code << 25; }

    CTeamAI home_{0};
    CTeamAI away_{1};
    CTeamLineup homeLineup_{&home_};
    CTeamLineup awayLineup_{&away_};

private:
    tPlayer* savedPlayers_[2 * kTeamPlayerCount];
    CTeamAI* savedTeams_[2];
    CTeamLineup* savedLineups_[2];
    KeepLineTables keepLines_;
};

}  // namespace AITest
