// What the match's sessions ask of the game audio beyond its event sink: the
// start of the crowd and commentary, the arena's audio and the per-step
// commentary. As yet there is no sound engine: the calls mark their places.
#pragma once

// The crowd and commentary state at the start of a match.
void ResetCrowdAndCommentary();
// The skills mini-game's crowd cue events and commentary.
void StartMiniGameAudio();
void ResetArenaAudio();

namespace Commentary {

void Step();

} // namespace Commentary
