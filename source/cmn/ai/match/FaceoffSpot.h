// On which of the nine face-off spots play resumes after a stoppage: the
// side and row written into the face-off record of the match AI.
#pragma once

#include <cstdint>

class CTeamAI;

// Stoppage reasons that put the face-off at centre ice, besides the
// shootout.
inline constexpr std::int32_t kStoppagePeriodEnd = 3;
inline constexpr std::int32_t kStoppageGoal = 9;
inline constexpr std::int32_t kStoppagePenaltyShot = 33;

// Chooses the spot for the stoppage reason. The team is the one reason 8
// names (its own net's end gives the row); the other reasons read the puck,
// the actors that last controlled and touched it, the pending call and the
// penalized players.
void ChooseFaceoffSpot(const CTeamAI* teamAI, std::int32_t reason);
