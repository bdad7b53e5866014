// The match AI's shared globals, cleared with the match AI state. So far the
// actor in control of the puck and the last one, the face-off record, the
// pending-call marker, the puck-zone record, the puck-control record, the
// match situation word and record, the game mode record, the carrier's
// reaction table, the two-byte comparison word and the pass-timing record.
#pragma once

#include <cstdint>

class CAIObject;

// Pending-call markers: none, against both teams, or 2 + the offending team.
inline constexpr std::uint8_t kNoPendingCall = 0;
inline constexpr std::uint8_t kPendingCallBothTeams = 1;
inline constexpr std::uint8_t kPendingCallFirstTeam = 2;

// The puck's depth towards the attacked end of the team it names.
struct PuckZoneRecord {
    std::int32_t depth;
    std::uint8_t team;
};

// Where the next face-off is taken: side 0 (negative x), 1 (centre) or 2
// (positive x), and row 0 to 4 along the rink from the end-zone dot at
// negative z to the one at positive z (2 the centre); the centre spot until
// a face-off is set up. Also the time stored with it and the face-off
// sequence, 0-5 (0 while none runs).
struct FaceoffRecord {
    std::uint8_t side = 1;
    std::uint8_t row = 2;
    std::int32_t time = 0;
    std::int32_t state = 0;
};

// Where the puck is under control: its z and the team controlling it.
struct PuckControlRecord {
    std::int32_t z;
    std::uint8_t team;
};
// The match's situation as the play events copy it: the manpower flag counts
// while the record's flag is set and the difference is not 0.
struct MatchSituationRecord {
    std::uint8_t flag;
    std::int8_t difference;
    std::uint8_t manpowerFlag;
    std::uint8_t situation;
};
// The special game mode is on while the flag is set and the word is 1.
struct GameModeRecord {
    std::uint8_t flag;
    std::int32_t word;
};

// The pass under way, while active: the match frame it began on, its speed
// and its kind.
struct PassTimingRecord {
    std::uint8_t active;
    std::int32_t startFrame;
    float speed;
    std::int32_t kind;
};

struct ReactionTable;

struct MatchAIGlobals {
    // Null while no actor controls the puck.
    CAIObject* puckController;
    // The last actor that controlled the puck; null before the first.
    CAIObject* lastPuckController;
    FaceoffRecord faceoff;
    std::uint8_t pendingCall;
    PuckZoneRecord puckZone;
    PuckControlRecord puckControl;
    // 2 holds off the delayed-penalty advantage.
    std::int32_t situationWord;
    MatchSituationRecord situationRecord;
    GameModeRecord modeRecord;
    // The puck carrier's reaction moves; null until loaded.
    const ReactionTable* reactionTable;
    // Set by the offside code: the blue line's near edge counts.
    std::uint8_t offsideEdge;
    // Two bytes that the carrier's options compare: a non-zero high byte
    // above the low one lets the situation count short of the blue line.
    std::uint16_t comparisonWord;
    PassTimingRecord passTiming;
};

extern MatchAIGlobals g_matchAIGlobals;
