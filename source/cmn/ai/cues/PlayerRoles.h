// The player-role table's builder: before a cut-scene it gives every role a
// script addresses (the featured player, the goalies, each team's line, bench
// and penalty box, the coaches, the referee, the crowd member) an actor
// handle, for a team and its opponent.
#pragma once

#include <cstdint>

// The event kind whose featured line-up slot 4 player must have role 1.
inline constexpr std::int32_t kRoleEventKindFaceoffWin = 47;

// Every entry unset first; then team A (a negative team counts as team 0)
// with the featured player (1 when -1 is given), team B with the opponent
// player (a picker of team B when -1 is given), the fixed teams 0 and 1 and
// the fixed actors. Clears the cue pair latch. Answers entry 4, the featured
// player.
std::int32_t BuildPlayerRoleTable(std::int32_t team, std::int32_t featured, std::int32_t opponent,
                                  std::int32_t eventKind);
