// The match AI's small helpers of the whole match: their set-up, and the
// test of how the two teams' players spread out from the puck.
#pragma once

// Once, from the match AI set-up: the skater play's team step, then the
// goalie play's.
void InitMatchAIHelpers();

// With a(t) and b(t) the team's players farther than 750 and than 900 from
// the puck: at least four of both teams beyond 750 with each team among
// them, or more than one beyond 900.
bool CheckTeamCountThresholds();
