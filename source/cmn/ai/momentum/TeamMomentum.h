// The two teams' momentum meters: events push a team's meter up or down
// within [0, 1000]; crossing the threshold of the fighting level starts or
// ends the team's surge (commentary, tactics and fights read the meters).
#pragma once

#include <cstdint>

inline constexpr std::int32_t kMomentumMax = 1000;
// What a team gains when its meter reaches the threshold, and how far above
// the threshold the other team's meter then stays.
inline constexpr std::int32_t kMomentumSurgeBonus = 150;

// The meter += the scaled delta, clamped to [0, 1000].
void AddTeamMomentumClamped(std::int32_t delta, std::int32_t team);
// The same, with the threshold T of the fighting level and the old value m0:
// a negative or zero delta that takes a meter from at least T to below T
// drops it to T / 8; a positive delta that takes it from below T to T or
// more gives the team the surge bonus and cuts the other team's meter above
// T to T + 150, and then answers the other team's index. Every other case
// answers the meter.
std::int32_t AddTeamMomentum(std::int32_t team, std::int32_t delta);

// Both meters 0.
void ResetTeamMomentum();
// The momentum change of an event of the type for the team: the other team's
// meter gains the level modifier and the type's bonus (types 1 to 4 a tenth,
// a fifth, a half and the whole of the hit base, type 5 the check change);
// type 6 takes 500 from both meters. Nothing in the shootout, nor for the
// goal (type 0), whose change comes with the scoring code.
void ApplyMeterChange(std::int32_t type, std::int32_t team);
std::int32_t GetTeamMomentum(std::int32_t team);
void SetTeamMomentum(std::int32_t team, std::int32_t value);
void ClearTeamMomentum(std::int32_t team);
