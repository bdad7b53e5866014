// AIRenderOutput: what the match AI asks of the game rendering, which
// installs it: the goal lights, effects of the effect ring on a character,
// which the rendering places at its points, and its render mode bits and
// refresh flag. Until the rendering installs one, nothing is shown.
#pragma once

#include <cstdint>

// The effect ring's kind of a fight hit.
inline constexpr std::int32_t kEffectFightHit = 25;

class AIRenderOutput {
public:
    // Lights 0 and 1 are the nets' (render flags bits 4 and 5), the further
    // ones the arena's other lamps.
    virtual void SetGoalLight(std::int32_t light, bool on) = 0;
    // An effect of the kind at the character of the actor slot.
    virtual void AddCharacterEffect(std::int32_t kind, std::int32_t slot) = 0;
    virtual void ClearRenderModeBits() = 0;
    // The rendering brings everything it shows up to date on its next frame.
    virtual void RaiseRefreshFlag() = 0;

protected:
    ~AIRenderOutput() = default;
};

// Null shows nothing again.
void InstallAIRenderOutput(AIRenderOutput* output);
// Never null.
AIRenderOutput* GetAIRenderOutput();
