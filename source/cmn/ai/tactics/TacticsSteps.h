// What the match's set-up and simulation step ask of the team tactics: the
// game flow's restart, the player slots and formation spots, the multiplayer
// AI set up with the match's players, and the per-step tactics, situation,
// referee, positioning, contextual shots and user control scan. As yet the
// teams are not built: those calls mark their places, and no replay
// restarts the flow.
#pragma once

// The players' energy restored and the match AI started again from the
// match start state.
void RestartMatchFlow();
// Whether the match restarts from a replay, which puts the game flow
// straight into its state 2 instead.
bool IsReplayRestart();
void SetGameFlowState(int state);
void ClearPlayerSlots();
// Resets the AI's multiplayer globals and loads the check tuning block
// "MultiPlayer".
void SetUpMultiPlayerAI();
void UpdateFormationSpots();
void ResetPlayerSlotsForPlay();
void SituationStep();
// The referee's think.
void RefereeStep();
void TacticalPositionStep();
void ContextualShotsStep();
// The users' line changes and the pause key.
void UserControlScan();

namespace Tactics {

// The tactics timers.
void Step();

} // namespace Tactics
