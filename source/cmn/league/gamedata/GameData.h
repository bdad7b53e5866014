// The game data block: the one record of the game in progress that the front
// end or the league fills before a match and the match reads. So far only the
// match settings that the AI reads.
#pragma once

#include <cstdint>

// The match area: the rules and settings of the game.
struct GameMatchArea {
    // Match setting 2, the game type: the league type 1 to 6 stored as 0 to 5.
    std::uint8_t leagueType;
    // Match setting 1, the seed of the match's random generator.
    std::uint32_t randomSeed;
};

struct GameData {
    GameMatchArea match;
};

// Lives for the whole run; zero until a game is set up.
extern GameData g_gameData;
