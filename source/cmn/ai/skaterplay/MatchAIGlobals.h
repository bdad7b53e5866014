// The match AI's shared globals, cleared with the match AI state. So far the
// actor in control of the puck and the last one, the face-off record, the
// pending-call marker and the puck-zone record.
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
// negative z to the one at positive z (2 the centre).
struct FaceoffRecord {
    std::uint8_t side;
    std::uint8_t row;
    std::int32_t time;
};

struct MatchAIGlobals {
    // Null while no actor controls the puck.
    CAIObject* puckController;
    // The last actor that controlled the puck; null before the first.
    CAIObject* lastPuckController;
    FaceoffRecord faceoff;
    std::uint8_t pendingCall;
    PuckZoneRecord puckZone;
};

extern MatchAIGlobals g_matchAIGlobals;
