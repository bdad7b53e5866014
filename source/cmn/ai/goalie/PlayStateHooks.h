// What the play-state machine asks of goalie and special play: the entry of
// the game-over state and the exit of the after-fight (freeze) state, the
// restart of the play flow at a period's start, the
// play-phase byte of the settle checks, and the face-off and fight sequences'
// answers. As yet the sequences are not built: no fight reports its fighters
// ready and the face-off start marks its place.
#pragma once

#include <cstdint>

// Non-zero while a special play holds the scripts from settling.
extern std::uint8_t g_playPhase;

bool IsPlayPhaseSet();
// Ranks the game's stars and gives the pause object the end-of-intermission
// callback.
void EnterGameOverState();
// The stoppage presentation's penalty cues start over.
void ExitFreezeState();
// The play flow taken up again at the start of a period: the intermission
// over, the match AI state cleared, and the face-off cut-scene entered.
void RestartPlayFlow();
// Whether both fighters stand ready.
bool AreFightersReady();
// The face-off object's start step, once the players are placed.
void StartFaceoffSequence();
