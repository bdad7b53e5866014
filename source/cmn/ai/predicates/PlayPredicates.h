// Small questions about the state of play that the play, penalty and
// presentation code share: whether a team plays on a delayed penalty, whether
// a referee's call may stand in the current play state, the team's first
// marked player and a random role-4 player.
#pragma once

#include <cstdint>

class CTeamAI;

// Not while the match situation word is 2; otherwise an actor of the team
// controls the puck, the team's active unit has its role-0 player, and only
// the other team has a call pending.
bool IsDelayedPenaltyAdvantage(const CTeamAI* teamAI);
// Always outside play state 5; in it only calls 37, 38 and 39 pass.
bool CallPassesPlayStateFilter(std::int32_t callCode);
// team x 20 + i for the first of the team's 20 game-data player entries
// whose flag word has bit 0x100; 0 (not -1) when none has.
std::int32_t FirstFlaggedPlayer(std::int32_t team);
// A team by the parity of the C-library-compatible generator's draw, then
// that team's role-4 unit player: its slot, or -1 when the place is empty.
std::int32_t RandomTeamRolePlayer();
