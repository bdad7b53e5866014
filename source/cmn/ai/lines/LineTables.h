// The dressed line-ups of the two teams: per team five lines of seven
// entries (0 the line's goalie, 1-5 its skaters, 6 the extra attacker), each
// a player handle (team x 20 + index) or -1 when empty; kept in the team's
// coach record and filled by the line-up code at match start.
#pragma once

#include <cstdint>

class tPlayer;

inline constexpr std::int32_t kLineCount = 5;
inline constexpr std::int32_t kLineEntryCount = 7;
inline constexpr std::int32_t kFirstLineSkaterEntry = 1;
inline constexpr std::int32_t kLineSkaterCount = 5;

using LineTable = std::int32_t[kLineCount][kLineEntryCount];

// The line table of team 0 or 1.
LineTable& GetLineTable(std::int32_t team);

// The mean of value over the players of the team's line (0-4) entries 1-5;
// empty entries are skipped; 0 for a line without players.
float LineSkaterMean(std::int32_t team, std::int32_t line, float (*value)(const tPlayer* player));
