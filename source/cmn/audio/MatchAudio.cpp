// The game audio's match calls (places only, as yet).
#include "cmn/audio/MatchAudio.h"

void ResetCrowdAndCommentary() {}
void StartMiniGameAudio() {}
void ResetArenaAudio() {}

namespace Commentary {

void Step() {}

} // namespace Commentary
