// Assisted checking: whether a skater whom the computer helps while a
// person controls his team throws a check now, and at whom. Decisions answer
// 0 (held back), 1 (nothing) or 2 (a check was started).
#pragma once

#include <cstdint>

class tCanSkate;
class tPlayer;

inline constexpr std::int32_t kAssistCheckHeld = 0;
inline constexpr std::int32_t kAssistCheckNothing = 1;
inline constexpr std::int32_t kAssistCheckStarted = 2;

// The assisted checks counted so far, which the capped decision weighs.
extern std::int32_t g_assistedCheckCounter;

// The last skater in the depth order of the actor's team who is more than
// 480 from the puck, may play the puck, stands more than 48 deeper than the
// actor and more than 480 away across the rink, and is not in the check lane
// towards the actor's end; null when none is.
tPlayer* FindCheckTarget(const tCanSkate* actor);
// Nothing while the actor is busy; in the skills mini-game the mini-game
// check. With a target a stick check when the draw is below the check
// chance; without one a body check when the draw is below the body-check
// chance or a threat is immediate.
std::int32_t AssistCheckDecision(tCanSkate* actor);
// As above, but held back once the counter exceeds its cap, and above 10
// checks with an immediate threat when the draw is below the second cap;
// without a target or with an immediate threat nothing.
std::int32_t AssistCheckDecisionCapped(tCanSkate* actor);
// A body check towards (+-the mini-game target x, +-1324) on the actor's
// side of both axes, with the mini-game check power.
std::int32_t MiniGameCheck(tCanSkate* actor);
// The skills mini-game's check zones: every player of both teams' lists
// gets his three threat sets from the other team's on-ice players, by the
// radii 192, 864 (a goalie's 720) and 1920 (1344).
void SetMiniGameCheckZones();
