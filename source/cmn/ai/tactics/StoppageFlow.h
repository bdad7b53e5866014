// The stoppage flow: what happens when play stops for a reason (a period
// end, a goal, a fight, a penalty shot, a penalty, any whistle): the game-end
// decision, the intermission or the shootout, the announcing messages, the
// whistle, and the play state the machine moves to (6 when a fight begins,
// else 5).
#pragma once

#include <cstdint>

void RunStoppageFlow(std::int32_t reason);
