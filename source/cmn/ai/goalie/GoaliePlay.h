// What the match's set-up and simulation step ask of goalie and special
// play beside its physics world (MatchPhysics.h): the goalie play record, the
// feet-match table, the play-state records, the contextual shots, the
// helpers' set-up, the team counts, and the per-step play states, actor frame
// and pad-key binding. As yet the goalies and play states are not built: the
// calls mark their places.
#pragma once

void CreateGoaliePlayRecord();
// Loads "feetmatchanimdb.bin".
void LoadFeetMatchTable();
void ResetPlayStateRecords();
// Once, with the match's players.
void CreateContextualShots();
// The goalie play's step of the match AI helpers' set-up.
void SetUpGoalieHelpers();
// How many of the team's on-ice players (the places of its line-up) stand
// farther than the limit from the puck in the ice plane; 0 without the
// line-up or the puck.
int CountTeamPlayers(int team, float limit);

// Play states and face-offs: the play-state machine's update.
void PlayStateStep();
// Decision trees, state machines, collisions and the physics step.
void ActorFrame();
void PadKeyBindingStep();

namespace PhysicsWorld {

void Update();

} // namespace PhysicsWorld

namespace GoaliePlayRecord {

// The pass of the first step after the match's set-up, then every step's.
void FirstStep();
void Step();

} // namespace GoaliePlayRecord
