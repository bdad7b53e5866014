// The game speed's scaling of momentum changes.
#include "cmn/ai/momentum/MomentumScale.h"

#include "cmn/ai/match/MatchAI.h"
#include "cmn/ai/match/MatchSettings.h"

namespace {

constexpr std::int32_t kMomentumSpeedSteps = 20;
constexpr std::int32_t kMiniGameMomentumSpeed = 15;

std::int32_t MomentumGameSpeed() { return IsSkillsMiniGame() ? kMiniGameMomentumSpeed : GetGameSpeed(); }

}  // namespace

std::int32_t ScaleMomentumDelta(std::int32_t delta)
{
    // Integer division truncates towards zero: at game speed 5, a delta of 7 gives 7 x 15 / 20 =
    // 105 / 20 = 5.
    return delta * (kMomentumSpeedSteps - MomentumGameSpeed()) / kMomentumSpeedSteps;
}

// 0.05 is 1 / 20, so this matches the integer form without the truncation.
float ScaleMomentumDeltaF(float x) { return static_cast<float>(kMomentumSpeedSteps - MomentumGameSpeed()) * x * 0.05f; }
