// The counters that goals and shots bump in the per-player statistics table:
// a player counter in the block of the player's statistics slot and a team
// counter kept in each of that team's six blocks. The table and the match's
// game-end state belong to the layers above; they install themselves here.
#pragma once

#include <cstdint>

constexpr int kStatsBlockCount = 12;       // statistics slots 0-5 team 0, 6-11 team 1
constexpr int kStatsBlocksPerTeam = 6;
constexpr int kStatsCountersPerBlock = 71;

// Statistics index: a slot 0-11, or -1 (no slot, team 0), -2 (no slot, team 1).
constexpr int kStatsNoSlotTeam0 = -1;
constexpr int kStatsNoSlotTeam1 = -2;

// The table's twelve blocks of counters, or null: the statistics table
// installs its blocks when it is made and removes them when it goes. Without
// a table the counting operations change nothing.
void InstallPerPlayerStatsCounters(std::int32_t (*blocks)[kStatsCountersPerBlock]);
// The match's game-end state routine (0 game over, 1 play continues, 2
// shootout next), installed by the match; null removes it.
void InstallGameEndStateRoutine(int (*routine)());

// Adds the delta to the plus/minus (counter 24) of a slot; a negative index
// does nothing.
void AddPlayerPlusMinus(int statsIndex, int delta);
// Player counter 10, team counter 11.
void CountGoal(int statsIndex);
// Team counter 12 in each of the team's six blocks.
void CountTeamAssist(int team);
// Player counter 13, team counter 14.
void CountShotOnGoal(int statsIndex);
// Player counter 15, team counter 16.
void AddPlayerCounterPair15(int statsIndex);
// The match's game-end state unchanged; 1 (play continues) while no match
// has installed its routine.
int GetGameEndStateForStats();
