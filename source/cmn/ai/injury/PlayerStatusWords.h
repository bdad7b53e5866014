// The match's player status words, one per team player (team x 20 + index
// within the team): bits 20-24 the injury kind, bits 25-27 the status code
// (3 after a major injury, 4 after a severe one; below 3 the player can
// play). The injury handlers write them; the line and penalty bookkeeping
// read them.
#pragma once

#include "cmn/ai/tables/ActorTables.h"

#include <cstdint>

inline constexpr std::int32_t kStatusCodeBoxed = 3;
inline constexpr std::int32_t kStatusCodeAbsent = 4;

extern std::uint32_t g_playerStatusWords[2 * kTeamPlayerCount];

// The word of the player handle 0-39; 0 for any other handle.
std::uint32_t GetPlayerStatusWord(std::int32_t handle);
// Bits 25-27 of it.
std::int32_t GetPlayerStatusCode(std::int32_t handle);
