// The dressed line-ups.
#include "cmn/ai/lines/LineTables.h"

#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/team/CoachRecord.h"

#include <cassert>

// Only teams 0 and 1 have a coach record to take the table from; the assert rejects any other
// index in debug builds.
LineTable& GetLineTable(std::int32_t team)
{
    assert(team == 0 || team == 1);
    return g_coaches[team].GetLineTable();
}

// Averages over the five skater entries only, so the line's goalie (entry 0) and extra attacker
// (entry 6) never count. With valid skaters valued 2, 4 and 6 and two empty entries, the result is
// 12 / 3 = 4.
float LineSkaterMean(std::int32_t team, std::int32_t line, float (*value)(const tPlayer* player))
{
    assert(team >= 0 && team < 2 && line >= 0 && line < kLineCount);
    float sum = 0.0f;
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < kLineSkaterCount; ++i) {
        const std::int32_t handle = GetLineTable(team)[line][kFirstLineSkaterEntry + i];
        // Handles outside 0 to 2 x kTeamPlayerCount - 1, including the -1 of an empty entry, are
        // skipped before they can index the player table.
        if (handle < 0 || handle >= 2 * kTeamPlayerCount) continue;
        if (const tPlayer* player = g_aiTeamPlayerTable[handle]) {
            sum += value(player);
            ++count;
        }
    }
    // Guards the division when no entry held a player.
    return count == 0 ? 0.0f : sum / static_cast<float>(count);
}
