// The match penalty list: the penalties of the last assessment, each with
// the player who serves it. The assessment at a stoppage fills it; serving a
// goalie's penalty names the teammate who goes to the box for him.
#pragma once

#include <cstdint>

inline constexpr std::int32_t kMatchPenaltyCapacity = 10;
inline constexpr std::int16_t kNoPenaltyServer = 255;

struct MatchPenaltyRecord {
    std::uint8_t team;
    std::uint8_t player;  // index within the team, 0-19
    std::uint8_t active;
    std::uint8_t code;
    // The penalty type: 2 minor, 4 double minor, 8 major, 16 misconduct.
    std::uint8_t state;
    // Index within the team of the player serving it.
    std::int16_t server;
};

struct MatchPenaltyList {
    MatchPenaltyRecord records[kMatchPenaltyCapacity];
    std::uint8_t count;
};

extern MatchPenaltyList g_matchPenaltyList;
