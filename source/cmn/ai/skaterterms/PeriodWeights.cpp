// The game's progress as the decision terms weigh it.
#include "cmn/ai/skaterterms/PeriodWeights.h"

#include "cmn/ai/match/MatchRecord.h"
#include "cmn/ai/tuning/AITuning.h"

namespace {

constexpr float kProgressScaleByPeriod[3] = {0.85f, 0.9f, 0.95f};

}  // namespace

float PeriodProgressFactor()
{
    const std::int16_t period = GetPeriod();
    if (period == kPeriodShootout) return 1.0f;
    const float progress = 1.0f - static_cast<float>(GetClockSeconds()) / static_cast<float>(kRegulationPeriodLength);
    return period >= 0 && period < 3 ? progress * kProgressScaleByPeriod[period] : progress;
}

namespace {

float WeighByProgress(float weight) { return 1.0f - PeriodProgressFactor() * (1.0f - weight); }

}  // namespace

float PeriodWeightA() { return WeighByProgress(g_aiTuning.periodWeightA); }

float PeriodWeightB() { return WeighByProgress(g_aiTuning.periodWeightB); }
