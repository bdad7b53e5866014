// Injury decisions and recovery.
#include "cmn/ai/injury/Injuries.h"

#include "cmn/ai/actors/Player.h"
#include "cmn/ai/hits/PuckHitRecord.h"
#include "cmn/ai/lines/Bench.h"
#include "cmn/ai/match/MatchRecord.h"
#include "cmn/ai/match/PlayFlow.h"
#include "cmn/ai/playerai/PlayerAI.h"
#include "cmn/ai/random/AIRand.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/tuning/AITuning.h"

namespace {

constexpr const char* kInjurySource = "source/cmn/ai/injury";
// The attribute that makes a player durable.
constexpr std::int32_t kDurabilityAttribute = 18;
// A check up to this strength never injures.
constexpr std::int32_t kHarmlessCheckStrength = 16;
// Below this share of the 16-bit draw a hit injury is major (30 percent).
constexpr std::int32_t kMajorHitDraw = 19661;
constexpr std::int32_t kRecoverySeconds = 10;
// The player AI record's pending handler of an injured player.
constexpr std::int32_t kInjuredHandler = 2;

// The durability draw: the injury is avoided when it exceeds the player's
// durability less 40.
bool AvoidsInjury(const tPlayer* player)
{
    const std::int32_t d = AIRand(g_aiTuning.injuryRange, kInjurySource);
    return player->GetAttributeRating(kDurabilityAttribute) - 40 < d;
}

// One of two kinds by a fair draw: the first when the draw is 0.
std::int32_t EitherInjuryKind(std::int32_t first, std::int32_t second)
{
    return AIRand(2, kInjurySource) == 0 ? first : second;
}

void HealMinorInjury(tPlayer* player)
{
    player->SetInjurySeverity(kInjuryNone);
    player->SetAvailability(1, 1);
    ReturnPlayerToBench(player);
    PlayerAI* record = player->GetPlayerAI();
    if (record && record->GetPendingHandler() == kInjuredHandler) {
        record->SetPendingHandler(0);
        record->SetReadyFlag(1);
    }
}

}  // namespace

std::int32_t InjuryChanceFromCheck(const tPlayer* player, std::int32_t strength)
{
    if (strength <= kHarmlessCheckStrength || AvoidsInjury(player)) return kInjuryNone;
    return AIRand(100, kInjurySource) < strength / 3 ? kInjurySevere : kInjuryMajor;
}

std::int32_t InjuryChanceFromCollision(const PuckHitRecord* hit, const tPlayer* player)
{
    if (!(hit->speed > 100.0f * g_aiTuning.injuryImpact && hit->height > 4.0f && hit->travel > 240.0f)) {
        return kInjuryNone;
    }
    if (AvoidsInjury(player) && g_aiTuning.alwaysInjure == 0) return kInjuryNone;
    return AIRandRawDraw() < kMajorHitDraw ? kInjuryMajor : kInjuryMinor;
}

std::int32_t InjuryKindFromCollision(const PuckHitRecord* hit)
{
    if (hit->high == 1 && (hit->octant == 3 || hit->octant == 4)) return 9;
    switch (hit->part) {
        case 0:
        case 1:
        case 2:
            return EitherInjuryKind(17, 16);
        case 3:
            return 8;
        case 4:
            return 7;
        case 5:
            return 6;
        case 6:
        case 7:
        case 8:
        case 9:
            return EitherInjuryKind(12, 11);
        case 16:
        case 17:
            return 3;
        case 20:
        case 21:
        case 22:
        case 23:
        case 24:
        case 25:
            return EitherInjuryKind(2, 1);
        default:
            return 4;
    }
}

void TickInjuryRecovery()
{
    const std::int16_t seconds = GetClockSeconds();
    if (GetGameEndState() == kGameEndOver || seconds == 0 || !IsPlayLive() || GetClockTicks() != 0 ||
        seconds % kRecoverySeconds != 0) {
        return;
    }
    for (tPlayer* player : g_aiTeamPlayerTable) {
        if (!player || player->GetInjuryCountdown() == 0) continue;
        const std::int32_t countdown = player->GetInjuryCountdown() - 1;
        player->SetInjuryCountdown(countdown);
        if (countdown == 0 && player->GetInjurySeverity() == kInjuryMinor) HealMinorInjury(player);
    }
}
