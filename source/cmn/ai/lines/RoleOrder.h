// The per-team role order: the team's players in the order in which the
// cut-scenes' role table takes them (20 player handles a team, 255 empty),
// and the bench players picked from it.
#pragma once

#include <cstdint>

inline constexpr std::int32_t kRoleOrderLength = 20;
inline constexpr std::uint8_t kRoleOrderEmpty = 255;
inline constexpr std::int32_t kRoleCandidateCount = 9;

extern std::uint8_t g_roleOrder[2][kRoleOrderLength];

// Up to nine players of the team's role order who are in none of its seven
// on-ice places and none of the count excluded handles, then -1s. A goalie
// comes first: the ninth swaps with the first when he is one, else the last
// goalie among the first eight; with none, the first becomes goalie 18 when
// his status word is non-zero, or goalie 19 when his is.
void FillRoleCandidates(std::int32_t (&out)[kRoleCandidateCount], std::int32_t team, const std::int32_t* exclusions,
                        std::int32_t count);
