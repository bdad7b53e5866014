// What the AI tells the audio and the rendering, recorded for the tests: the
// audio events with their arguments, the music fades, the flags of the six
// goal lights, the character effects and the render mode and refresh
// calls. Installed for a test's lifetime.
#pragma once

#include "cmn/ai/outputs/AIAudioOutput.h"
#include "cmn/ai/outputs/AIRenderOutput.h"

#include <cstdint>
#include <vector>

namespace AITest {

struct PostedAudioEvent {
    std::uint32_t id;
    std::vector<std::int32_t> args;
};

struct CharacterEffect {
    std::int32_t kind;
    std::int32_t slot;
};

class RecordedOutputs final : public AIAudioOutput, public AIRenderOutput {
public:
    RecordedOutputs()
    {
        InstallAIAudioOutput(this);
        InstallAIRenderOutput(this);
    }
    ~RecordedOutputs()
    {
        InstallAIAudioOutput(nullptr);
        InstallAIRenderOutput(nullptr);
    }
    RecordedOutputs(const RecordedOutputs&) = delete;
    RecordedOutputs& operator=(const RecordedOutputs&) = delete;

    void PostEvent(std::uint32_t id, std::int32_t count, const std::int32_t* args) override
    {
        events.push_back({id, std::vector<std::int32_t>(args, args + count)});
    }
    void FadeOutMusic(std::int32_t frames) override { musicFades.push_back(frames); }
    void SetGoalLight(std::int32_t light, bool on) override { goalLightOn[light] = on; }
    void AddCharacterEffect(std::int32_t kind, std::int32_t slot) override { effects.push_back({kind, slot}); }
    void ClearRenderModeBits() override { ++renderModeClears; }
    void RaiseRefreshFlag() override { ++refreshes; }

    std::vector<PostedAudioEvent> events;
    std::vector<std::int32_t> musicFades;
    std::int32_t renderModeClears = 0;
    std::int32_t refreshes = 0;
    bool goalLightOn[6] = {};
    std::vector<CharacterEffect> effects;
};

}  // namespace AITest
