// Whether a trailing team pulls its goalie for an extra attacker late in the
// third period.
#pragma once

class CTeamAI;

// Only for a team down by 1 or 2 in period 2 with at most 30 + AIRand (10)
// seconds left (5 more when down by 2; the draw is made whenever the team
// trails by 1 or 2). Then yes while play is stopped. In live play, when the
// puck-zone record names the team its depth must be at least 2044 (1804
// while an actor controls the puck), and no call may be pending against the
// team.
bool ShouldPullGoalie(const CTeamAI* teamAI);
