// PenaltyCallList: the penalties the referee has called since play last
// stopped, up to ten, with the number of distinct penalized players of each
// team; the assessment at the stoppage works through them.
#pragma once

#include <cstdint>

class tPlayer;

inline constexpr std::int32_t kPenaltyCallCapacity = 10;
// Call states (the penalty types) the bookkeeping tells apart.
inline constexpr std::uint8_t kPenaltyCallReleased = 0;
inline constexpr std::uint8_t kPenaltyCallMinor = 2;
inline constexpr std::uint8_t kPenaltyCallMisconduct = 16;
// The kind a released call gets.
inline constexpr std::uint8_t kPenaltyCallKindReleased = 5;

struct PenaltyCallRecord {
    std::uint8_t team;
    std::uint8_t player;  // index within the team, 0-19
    std::uint8_t kind;
    std::uint8_t state;
};

struct PenaltyCallList {
    PenaltyCallRecord records[kPenaltyCallCapacity];
    std::uint8_t count;
    std::uint8_t penalizedCount[2];
};

extern PenaltyCallList g_penaltyCallList;

// Appends {team, index, kind, state} and counts the player for the team when
// no earlier call names him; answers the call's number, 1 to 10. A full list
// ignores the call and answers 0.
std::int32_t AddPenaltyCall(const tPlayer* player, std::uint8_t kind, std::uint8_t state);
// The other team's first minor call is released (state 0, kind 5), its
// player leaves the box and that team counts one penalized player less.
void ReleasePenaltyCall(std::int32_t team);
// Team x 20 + index of the first misconduct call; -1 when none.
std::int32_t FindCallInState16();
std::int32_t GetPenalizedCount(std::int32_t team);
// Empties the list and both counts.
void ClearPenaltyCalls();
// The slot of the team's n-th (from 0) call still standing, not a
// misconduct, whose player is no goalie and has a status code below 3 or
// above 4; else the slot of the team's n-th player with status code 3; else
// -1 for team 0 and -2 for team 1.
std::int32_t PenaltyRoleCandidate(std::int32_t team, std::int32_t n);
