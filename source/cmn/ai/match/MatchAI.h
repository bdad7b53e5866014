// What the match's set-up, simulation steps and teardown ask of the AI
// foundation beyond the match record and the play flow: the players'
// energy, the actors' per-frame data and step, the teams' countdowns and the
// release of the match's AI. As yet most of what these work on is not built:
// those calls mark their places.
#pragma once

// Whether the match is the skills mini-game (game mode 10).
bool IsSkillsMiniGame();
// Energy 100 and second fatigue value 15 for all 40 team players.
void RestoreAllPlayersEnergy();
// Clears the whole AI record of the match.
void ResetAIRecord();
// The ten release routines of the match's AI objects, in their fixed order.
// As yet the puck, the boards mesh and the match physics object.
void ReleaseMatchAI();
void ReleaseMatchAIRecords();
void ResetAIGlobals();

namespace Actors {

// The actors' per-step update; also the whole of a reduced simulation step.
void Step();

} // namespace Actors

namespace Team {

// The two per-step countdowns of the coach record of the side (0 home, 1
// away).
void CountdownA(int side);
void CountdownB(int side);

} // namespace Team
