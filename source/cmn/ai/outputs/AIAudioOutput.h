// AIAudioOutput: what the match AI asks of the game audio, which installs
// it: to post an audio event (class << 16 | index, with up to twelve
// argument words), and to fade the music out. Until the audio installs one,
// events go nowhere, as they do while the audio is suspended or off.
#pragma once

#include <cstdint>

// Audio event ids the AI posts.
inline constexpr std::uint32_t kAudioEventGoalLight = 0x10006;
inline constexpr std::uint32_t kAudioEventFightHit = 0x20009;

class AIAudioOutput {
public:
    virtual void PostEvent(std::uint32_t id, std::int32_t count, const std::int32_t* args) = 0;
    // Over the number of frames, when music plays.
    virtual void FadeOutMusic(std::int32_t frames) = 0;

protected:
    ~AIAudioOutput() = default;
};

// Null: events go nowhere again.
void InstallAIAudioOutput(AIAudioOutput* output);
// Never null.
AIAudioOutput* GetAIAudioOutput();
