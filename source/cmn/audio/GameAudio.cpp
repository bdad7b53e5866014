// The game's audio event sink and the speaker mode.
#include "cmn/audio/GameAudio.h"

void SetSpeakerModeFromSettings() {}
