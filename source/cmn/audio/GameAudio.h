// Audio::GameAudio: the game's audio event sink, attached to the audio hook
// by the game object's start hook. As yet there is no sound engine: the
// events are taken and nothing plays.
#pragma once

#include "cmn/app/framework/AudioHook.h"

namespace Audio {

class GameAudio final : public SYSTEM::AudioEventSink {
public:
    void              StartGame() override {}
    void              Stop() override {}
    void              StartFrontEnd() override {}
    void              StartOnlineFrontEnd() override {}
    void              FadeOutStreams() override {}
    void              Update() override {}
};

} // namespace Audio

// Applies the user's speaker mode setting to the sound engine; nothing while
// there is no engine.
void SetSpeakerModeFromSettings();
