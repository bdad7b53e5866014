// Which teams people control: per team the number of human controllers that
// the controller set-up assigned to it.
#pragma once

#include <cstdint>

extern std::uint8_t g_humanControllerCount[2];

// Team 0 or 1: non-zero when a person controls the team.
std::uint8_t TeamHasHumanController(std::int32_t team);
