// The per-player event counters.
#include "cmn/core/PlayerEventCounters.h"

namespace {

// Null until the statistics table installs its blocks; every counting operation checks it first.
std::int32_t (*g_statsBlocks)[kStatsCountersPerBlock] = nullptr;
int (*g_gameEndState)() = nullptr;

constexpr int kPlayerGoals = 10;
constexpr int kTeamAssists = 12;
constexpr int kPlayerShotsOnGoal = 13;
constexpr int kPlayerPair15 = 15;
constexpr int kPlayerPlusMinus = 24;

// Slots 0-5 divide to team 0 and 6-11 to team 1; the two no-slot indices name their team directly.
int TeamOf(int statsIndex)
{
    if (statsIndex == kStatsNoSlotTeam0) return 0;
    if (statsIndex == kStatsNoSlotTeam1) return 1;
    return statsIndex / kStatsBlocksPerTeam;
}

void AddToTeam(int team, int counter)
{
    // Team 1 walks blocks 6 to 11, so a team counter reads the same in each of the team's blocks.
    for (int block = kStatsBlocksPerTeam * team; block < kStatsBlocksPerTeam * (team + 1); ++block)
        ++g_statsBlocks[block][counter];
}

// The player counter of the slot, then the team counter after it.
void CountPair(int statsIndex, int playerCounter)
{
    if (!g_statsBlocks) return;
    // A no-slot index still counts for the team: CountGoal(-2) adds only team counter 11 in blocks
    // 6 to 11.
    if (statsIndex >= 0) ++g_statsBlocks[statsIndex][playerCounter];
    AddToTeam(TeamOf(statsIndex), playerCounter + 1);
}

} // namespace

void InstallPerPlayerStatsCounters(std::int32_t (*blocks)[kStatsCountersPerBlock])
{
    g_statsBlocks = blocks;
}

void InstallGameEndStateRoutine(int (*routine)())
{
    g_gameEndState = routine;
}

void AddPlayerPlusMinus(int statsIndex, int delta)
{
    // Plus/minus has no team counterpart, so a no-slot index changes nothing here.
    if (g_statsBlocks && statsIndex >= 0) g_statsBlocks[statsIndex][kPlayerPlusMinus] += delta;
}

void CountGoal(int statsIndex)
{
    CountPair(statsIndex, kPlayerGoals);
}

void CountTeamAssist(int team)
{
    if (g_statsBlocks) AddToTeam(team, kTeamAssists);
}

void CountShotOnGoal(int statsIndex)
{
    CountPair(statsIndex, kPlayerShotsOnGoal);
}

void AddPlayerCounterPair15(int statsIndex)
{
    CountPair(statsIndex, kPlayerPair15);
}

int GetGameEndStateForStats()
{
    return g_gameEndState ? g_gameEndState() : 1;
}
