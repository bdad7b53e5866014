// What the match's set-up and simulation step ask of skater play: the
// skater-play object, the rink, the actors and their appearances, the AI's
// event dispatcher, position records and team objects, the check reactions,
// the AI's tuning and "WrapArounds" block read with the match's players, the
// team formations, and the per-step puck forecast, team messages,
// momentum, stoppage rules and puck carrier. As yet the actors are not
// built: the calls mark their places, and no rule raises a stoppage.
#pragma once

#include <span>

class PlayerAnimation;

// The rink layouts the game kinds play on.
enum RinkKind : int {
    kRinkNormal = 0,
    kRinkMiniGame = 1,
};

void CreateSkaterPlayObject();
// The rink layout for the game kind (the half rink for the mini-game, the
// wide one when the match settings ask for it), its extents and corner
// centres, and the boards mesh built from them (after the physics library
// has started: the mesh lives in its memory).
void SetUpRinkGeometry(int rinkKind);
// Every actor of the match with its decision trees and state machines. As
// yet the puck, with its reception and the teams' touchers cleared.
void CreateActors();
// Gives each skater, goalie, coach, referee and crowd member the character
// of its slot in the list (none for a null entry): the character animates
// the actor through the actor's animation interface, which plays on the
// match's name list, and the actor's head look is the character's. Installs
// the AI's answers to the players' animation.
void BindActorCharacters(std::span<PlayerAnimation* const> characters);
void SetActorAppearances();
void CreateAIEventDispatcher();
void ResetMatchAIState();
void CreateMatchPositionRecords();
// The two team objects with their two companion objects: the coach records
// and frames, initialised for the match.
void CreateTeamObjects();
// The team's face-off formation, reset with its coach frame.
void ResetFormation(int team);
// Loads the check reaction table.
void InitCheckReactions();
// The skater play's team step of the match AI helpers' set-up.
void SetUpTeamHelpers();
// Once per load of the match's players: the AI tuning values, and the
// "WrapArounds" block.
void SetUpAITuning();
void ReadWrapAroundsBlock();

// The free puck's path from the puck body's position and velocity, as far
// as the time limit.
void PredictPuckPath(float timeLimit);
void PostTeamPositionMessages();
void UpdateMomentum();
// Whether either of the two overrides that hold stoppages off is set.
bool IsStoppageOverridden();
// Raises a stoppage with the code when its rule holds.
void CallStoppage(int stoppageCode);
// Whether the puck carrier's code holds a restart pending (then play does
// not go back to a face-off yet). As yet no restart is ever pending.
bool IsRestartPending();
// The overtime's set-up when the third period ends under an overtime rule
// that sets one up.
void SetUpOvertime();

namespace AIRules {

void Step();

} // namespace AIRules

namespace Puck {

// The puck carrier's per-step update.
void Update();

} // namespace Puck
