// The match AI's shared globals, cleared with the match AI state. So far the
// actor in control of the puck, the pending-call marker, the puck-zone
// record and the offside code's edge flag.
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

struct MatchAIGlobals {
    // Null while no actor controls the puck.
    CAIObject* puckController;
    std::uint8_t pendingCall;
    PuckZoneRecord puckZone;
    // Set by the offside code: the blue line's near edge counts.
    std::uint8_t offsideEdge;
};

extern MatchAIGlobals g_matchAIGlobals;
