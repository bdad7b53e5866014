// The sectors around a player where the players of a line-up will stand six
// updates from now: one bit per 45-degree sector (from the player's
// heading) in each of three sets, by three radii.
#pragma once

#include <cstdint>

class CTeamLineup;
class tCanSkate;

inline constexpr std::int32_t kThreatCountSets = 3;

// Every on-ice player of the line-up but the actor, at his position
// predicted six updates ahead, sets his sector's bit in each set whose
// radius he lies within.
void CountThreatsAround(const tCanSkate* actor, const CTeamLineup* lineup, std::uint8_t (&sets)[kThreatCountSets],
                        float nearRadius, float middleRadius, float farRadius);
