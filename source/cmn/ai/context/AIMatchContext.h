// The AI match context: the values of the running match that the team
// tactics evaluate. So far the current team: the team in possession, whose
// situation the tactics work from, recorded by the possession code when one
// of its players takes the puck.
#pragma once

#include <cstdint>

struct AIMatchContext {
    // 0 or 1; -1 while no team is current.
    std::int32_t currentTeamIndex;
};

extern AIMatchContext g_aiMatchContext;

// Whether the team (0 or 1) is the current team.
bool IsCurrentTeam(std::int32_t team);
