// The game data block: the records of the game in progress that exist once
// for the whole run. GameData is the set-up that the front end or the league
// fills before a match (team blocks, rules, settings); GameDynamicStats is
// what happens in the game. So far the fields that the AI reads.
#pragma once

#include <cstdint>

// Line-up slots of a team block: player indices 0-19 of the block, in ten
// groups of fixed size (forward lines, defence pairs, power-play, four-on-four,
// singles, penalty-kill, three-on-three units, goalies, shootout shooters, a
// spare group).
inline constexpr int kLineSlotCount = 68;
// Group 1, the defence pairs: three pairs of two.
inline constexpr int kLineSlotDefencePairs = 12;
inline constexpr int kDefencePairCount = 3;
// Group 7, the goalies: position 0 the starter, 1 the backup.
inline constexpr int kLineSlotStartingGoalie = 52;

struct GameTeamBlock {
    std::uint8_t lineSlots[kLineSlotCount];
};

// The match area: the rules and settings of the game.
struct GameMatchArea {
    // Match setting 2, the game type: the league type 1 to 6 stored as 0 to 5.
    std::uint8_t leagueType;
    // Match setting 1, the seed of the match's random generator.
    std::uint32_t randomSeed;
    // The rules word; rule 10, the overtime rule ("tieBreakType"), is bits
    // 20-22.
    std::uint32_t rules;
    // Per team (0, 1): bits 8-9 the line-change mode, bit 10 the aim display,
    // bit 11 the goalie pulled, bits 17-19 the chosen line.
    std::uint32_t teamSettings[2];
};

// Side 0 is the home team, side 1 the away team.
struct GameData {
    GameTeamBlock teams[2];
    GameMatchArea match;

    // A match starts from cleared statistics of the game (the set-up stays).
    static void ResetTables();
};

// A team's statistics of the game: 27 values, the shots and goals of each
// period (overtime last), and bytes no accessor exposes.
struct TeamGameStats {
    std::int16_t values[27];
    std::uint8_t periodShots[4];
    std::uint8_t periodGoals[4];
    std::uint8_t reserved[30];
};
inline constexpr int kTeamStatShots = 0;
inline constexpr int kTeamStatGoals = 1;

struct GameDynamicStats {
    TeamGameStats teams[2];
};

// Every accessor of the game data reads side 1 for 1 and side 0 for any other
// value.
inline int GameSide(int side) { return side == 1 ? 1 : 0; }

// Both live for the whole run; zero until a game is set up.
extern GameData g_gameData;
extern GameDynamicStats g_gameDynamicStats;
