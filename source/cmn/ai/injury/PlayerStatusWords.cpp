// The match's player status words.
#include "cmn/ai/injury/PlayerStatusWords.h"

#include <iterator>

// Forty zeroed words, fixed at compile time, so every player starts with status code 0.
constinit std::uint32_t g_playerStatusWords[2 * kTeamPlayerCount] = {};

std::uint32_t GetPlayerStatusWord(std::int32_t handle)
{
    // Out-of-range handles, negative ones included, read as 0 rather than indexing the array.
    return handle >= 0 && handle < std::ssize(g_playerStatusWords) ? g_playerStatusWords[handle] : 0u;
}

std::int32_t GetPlayerStatusCode(std::int32_t handle)
{
    // A word of 0x06000000 gives code 3, which is kStatusCodeBoxed.
    return static_cast<std::int32_t>((GetPlayerStatusWord(handle) >> 25) & 7u);
}
