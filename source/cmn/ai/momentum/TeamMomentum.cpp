// The teams' momentum meters.
#include "cmn/ai/momentum/TeamMomentum.h"

#include "cmn/ai/match/MatchRecord.h"
#include "cmn/ai/match/MatchSettings.h"
#include "cmn/ai/tuning/AITuning.h"
#include "cmn/ai/momentum/MomentumScale.h"

#include <algorithm>
#include <cassert>

namespace {

// Indices 0 and 1 are the two teams; constinit makes both zero before any code runs.
constinit std::int32_t g_teamMomentum[2] = {};

std::int32_t& MomentumMeter(std::int32_t team)
{
    assert(team == 0 || team == 1);
    // With asserts off, any team other than 1 maps to meter 0.
    return g_teamMomentum[team == 1 ? 1 : 0];
}

}  // namespace

void AddTeamMomentumClamped(std::int32_t delta, std::int32_t team)
{
    std::int32_t& meter = MomentumMeter(team);
    // Only the scaled delta is added before the clamp; at speed 10 a meter of 950 with a delta of
    // 200 gives 950 + 100 = 1050, which is clamped to 1000.
    meter = std::clamp(meter + ScaleMomentumDelta(delta), 0, kMomentumMax);
}

std::int32_t AddTeamMomentum(std::int32_t team, std::int32_t delta)
{
    const std::int32_t threshold = GetSettingThreshold();
    std::int32_t& meter = MomentumMeter(team);
    // Whether the threshold was crossed depends on the value before the change, so it is captured
    // before the clamped add.
    const std::int32_t before = meter;
    AddTeamMomentumClamped(delta, team);
    if (delta <= 0) {
        if (before >= threshold && meter < threshold) meter = threshold / 8;
        return meter;
    }
    if (before >= threshold || meter < threshold) return meter;
    // The bonus also goes through the scaled, clamped add, so at speed 10 the team gains 75, not
    // 150; the cap on the other team is the unscaled threshold + 150.
    AddTeamMomentumClamped(kMomentumSurgeBonus, team);
    const std::int32_t other = 1 - team;
    std::int32_t& otherMeter = MomentumMeter(other);
    if (otherMeter > threshold) otherMeter = threshold + kMomentumSurgeBonus;
    return other;
}

void ApplyMeterChange(std::int32_t type, std::int32_t team)
{
    constexpr std::int32_t kBothMetersChange = 6;
    constexpr std::int32_t kBothMetersDrop = -500;
    if (IsShootout()) return;
    float bonus = 0.0f;
    switch (type) {
    case 1: bonus = g_aiTuning.meterHitBase / 10.0f; break;
    case 2: bonus = g_aiTuning.meterHitBase / 5.0f; break;
    case 3: bonus = g_aiTuning.meterHitBase / 2.0f; break;
    case 4: bonus = g_aiTuning.meterHitBase; break;
    case 5: bonus = g_aiTuning.meterCheckChange; break;
    case kBothMetersChange:
        AddTeamMomentum(0, kBothMetersDrop);
        AddTeamMomentum(1, kBothMetersDrop);
        return;
    default: return;
    }
    // Types 1 to 5 reach this line; the level modifier plus the bonus is truncated to an integer
    // and credited to the other team, and AddTeamMomentum then scales it by the game speed.
    AddTeamMomentum(1 - team, static_cast<std::int32_t>(g_aiTuning.meterLevel + bonus));
}

void ResetTeamMomentum()
{
    g_teamMomentum[0] = 0;
    g_teamMomentum[1] = 0;
}

std::int32_t GetTeamMomentum(std::int32_t team) { return MomentumMeter(team); }

void SetTeamMomentum(std::int32_t team, std::int32_t value) { MomentumMeter(team) = value; }

void ClearTeamMomentum(std::int32_t team) { MomentumMeter(team) = 0; }
