// The installed audio and render outputs of the match AI.
#include "cmn/ai/outputs/AIAudioOutput.h"
#include "cmn/ai/outputs/AIRenderOutput.h"

namespace {

// Takes every call and does nothing with it. The install functions fall back to it when handed
// null.
class SilentAudioOutput final : public AIAudioOutput {
public:
    void PostEvent(std::uint32_t, std::int32_t, const std::int32_t*) override {}
    void FadeOutMusic(std::int32_t) override {}
};

class BlankRenderOutput final : public AIRenderOutput {
public:
    void SetGoalLight(std::int32_t, bool) override {}
    void AddCharacterEffect(std::int32_t, std::int32_t) override {}
    void ClearRenderModeBits() override {}
    void RaiseRefreshFlag() override {}
};

// The pointers start on the do-nothing outputs, so the getters never return null, even before any
// install.
SilentAudioOutput g_silentAudioOutput;
BlankRenderOutput g_blankRenderOutput;
AIAudioOutput* g_aiAudioOutput = &g_silentAudioOutput;
AIRenderOutput* g_aiRenderOutput = &g_blankRenderOutput;

}  // namespace

// Null restores the fallback rather than being stored.
void InstallAIAudioOutput(AIAudioOutput* output) { g_aiAudioOutput = output ? output : &g_silentAudioOutput; }

AIAudioOutput* GetAIAudioOutput() { return g_aiAudioOutput; }

void InstallAIRenderOutput(AIRenderOutput* output) { g_aiRenderOutput = output ? output : &g_blankRenderOutput; }

AIRenderOutput* GetAIRenderOutput() { return g_aiRenderOutput; }
