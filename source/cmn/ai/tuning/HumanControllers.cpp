// The human-controller counts of the two teams.
#include "cmn/ai/tuning/HumanControllers.h"

#include <cassert>

constinit std::uint8_t g_humanControllerCount[2] = {};

std::uint8_t TeamHasHumanController(std::int32_t team)
{
    assert(team == 0 || team == 1);
    return g_humanControllerCount[team == 1 ? 1 : 0];
}
