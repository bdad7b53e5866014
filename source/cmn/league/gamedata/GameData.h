// The game data block: the records of the game in progress that exist once
// for the whole run. GameData is the set-up that the front end or the league
// fills before a match (team blocks, rules, settings); GameDynamicStats is
// what happens in the game. So far the fields that the AI reads.
#pragma once

#include <cstdint>

class DebugArchive;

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
// Group 8, the shootout shooters: five slots in shooting order.
inline constexpr int kLineSlotShootoutShooters = 54;
inline constexpr int kShootoutShooterCount = 5;

// The players of a side: a team block's entries, and its statistics of the
// game.
inline constexpr int kGameTeamPlayerCount = 20;
// A player entry's flag word: bit 0x100 marks the player the play code picks
// first.
inline constexpr std::uint32_t kGameTeamPlayerPicked = 0x100;

struct GameTeamPlayer {
    std::uint32_t flags;
};

struct GameTeamBlock {
    std::uint8_t lineSlots[kLineSlotCount];
    GameTeamPlayer players[kGameTeamPlayerCount];
    // Side value 17: the team's status in its competition, loaded from the
    // league data when a competition game is set up; 0 in other games.
    std::int32_t competitionStatus;
};

// Game modes the match tells apart.
inline constexpr std::uint8_t kGameModeThirdPeriodStart = 9;
inline constexpr std::uint8_t kGameModeSkillsMiniGame = 10;

// The match area: the rules and settings of the game.
struct GameMatchArea {
    // Match setting 2, the game type: the league type 1 to 6 stored as 0 to 5.
    std::uint8_t leagueType;
    // Match setting 3, the game mode (values 1-11 stored as 0-10).
    std::uint8_t gameMode;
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

    // The whole block under the tag "GameData" while its archive entry is
    // open; nothing otherwise.
    static void OpenArchive();
    static void Archive(DebugArchive* archive);
    static void CloseArchive();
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

// A player's statistics of the game, 20 bytes read in two views: the
// skater view (types 0-23) and the goalie view (types 0-8). So far the
// types that the match AI reads and writes: skater types 0-10 and every
// goalie type.
struct PlayerGameStats {
    // Skater types 0-10: 0 seconds on ice; 1 goals; 2 assists; 3 penalty
    // minutes; 4 hits; 5 plus-minus (signed); 6 shots; 7 power-play goals;
    // 8 short-handed goals; 9 game-winning goal and 10 game-tying goal (one
    // bit each). Other types read 0 and are not written.
    std::int32_t GetSkaterStatistic(int type) const;
    void SetSkaterStatistic(int type, std::int32_t value);
    // Goalie types: 0 seconds played (0: he did not play); 1 goals; 2
    // assists; 3 penalty minutes; 4 goals against; 5 shots against; 6 goalie
    // of record; 7 started the game; 8 shared the game.
    std::int32_t GetGoalieStatistic(int type) const;
    void SetGoalieStatistic(int type, std::int32_t value);

    std::uint8_t bytes[20];
};

struct GameDynamicStats {
    TeamGameStats teams[2];

    // The whole block under the tag "GameDynamicStats", as GameData's.
    static void OpenArchive();
    static void Archive(DebugArchive* archive);
    static void CloseArchive();
    // Side x 20 + player index.
    PlayerGameStats players[2 * kGameTeamPlayerCount];
    // The first, second and third star of the game: side x 20 + index.
    std::uint8_t threeStars[3];
};

// Every accessor of the game data reads side 1 for 1 and side 0 for any other
// value.
inline int GameSide(int side) { return side == 1 ? 1 : 0; }

// Both live for the whole run; zero until a game is set up.
extern GameData g_gameData;
extern GameDynamicStats g_gameDynamicStats;
