// The energy of lines and players and who may join a line: line averages
// for the line changes and the pause menu, the energy a stoppage gives back,
// the defence pair to send out, and the tests and counts the line-up pickers
// use. Players are found by handle (team x 20 + index) in the match's player
// table; a missing player is no player.
#pragma once

#include <cstdint>

class CTeamAI;

// Lines 0-4: the mean energy of the line's skaters (entries 1-5); line 5:
// of the team's six skater slots, leaving out positions 0 and 6. x 0.01, so
// 0 to 1; 0 without players.
float GetLineAverageEnergy(std::int32_t team, std::int32_t line);
// Every team player's energy += the factor of his attribute 14 x the
// tuning's energy recovery, within [0, 100].
void RecoverAllPlayersEnergy();
// The team's defence pair (0-2) of the game data with the highest (skill
// sum x (1 - w) + energy sum x w) x 0.005, w = PeriodWeightB; the first of
// equal scores.
std::int32_t ChooseBestPair(const CTeamAI* teamAI);
// Whether the player of the handle may join the line: not for a negative
// handle, line state 2, one of the line's first count entries, a player in
// the box, status code 4, or 3 with a line state, or an injury.
bool CanAddToLine(std::int32_t team, std::int32_t count, std::int32_t handle, std::int32_t line);
// The filled skater entries of lines 0-3.
std::int32_t CountLineSlotsFilled(std::int32_t team);
// More than 13 of the team's 20 players have a status code below 3.
bool CountAvailablePlayers(std::int32_t team);
inline constexpr std::int32_t kListedPairCount = 67;
// The first player of lines 0-3 (all seven entries) that neither member of
// any of the 67 pairs names; -1 when every one is named.
std::int32_t FirstUnlistedLinePlayer(std::int32_t team, const std::int32_t (&pairs)[kListedPairCount][2]);
