// Line and player energy and the line-up tests.
#include "cmn/ai/lines/LineBookkeeping.h"

#include "cmn/ai/actors/Player.h"
#include "cmn/ai/injury/PlayerStatusWords.h"
#include "cmn/ai/lines/LineTables.h"
#include "cmn/ai/lines/SkaterSlots.h"
#include "cmn/ai/penalties/PenaltyBox.h"
#include "cmn/ai/ratings/StyleRatings.h"
#include "cmn/ai/skaterterms/PeriodWeights.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/team/TeamAI.h"
#include "cmn/ai/tuning/AITuning.h"
#include "cmn/league/gamedata/GameData.h"

#include <algorithm>
#include <cassert>
#include <iterator>

namespace {

// The energy average of the skater slots.
constexpr std::int32_t kOnIceSlotsLine = 5;
constexpr std::uint8_t kSkippedSlotPositions[2] = {0, 6};
constexpr std::int32_t kStaminaAttribute = 14;
// Turns the six-skill and energy sums into the pair score.
constexpr float kPairScoreScale = 0.005f;
constexpr std::int32_t kLineStateLeaving = 2;
constexpr std::int32_t kFilledLines = 4;
// At least 14 of 20 players, which is the same as more than 13.
constexpr std::int32_t kLeastAvailablePlayers = 14;

// Gives LineSkaterMean the per-player value to average.
float PlayerEnergy(const tPlayer* player) { return player->GetEnergy(); }

float SkaterSlotsEnergy(std::int32_t team)
{
    float sum = 0.0f;
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < kTeamSkaterSlots; ++i) {
        const std::int32_t slot = team * kTeamSkaterSlots + i;
        const tPlayer* player = GetSkaterSlot(slot);
        const std::uint8_t position = GetSkaterSlotPosition(slot);
        // Empty slots and slots in positions 0 or 6 are skipped and left out of the count.
        if (!player || std::ranges::find(kSkippedSlotPositions, position) != std::end(kSkippedSlotPositions)) continue;
        sum += player->GetEnergy();
        ++count;
    }
    // With no counted slot the mean is 0, which avoids dividing by zero.
    return count == 0 ? 0.0f : sum / static_cast<float>(count);
}

const tPlayer* PlayerOfHandle(std::int32_t handle)
{
    // Valid handles are 0-39; any other handle is no player.
    return handle >= 0 && handle < 2 * kTeamPlayerCount ? g_aiTeamPlayerTable[handle] : nullptr;
}

}  // namespace

float GetLineAverageEnergy(std::int32_t team, std::int32_t line)
{
    assert(team == 0 || team == 1);
    // A mean energy of 80 gives 0.8.
    const float mean = line == kOnIceSlotsLine ? SkaterSlotsEnergy(team) : LineSkaterMean(team, line, PlayerEnergy);
    return mean * 0.01f;
}

void RecoverAllPlayersEnergy()
{
    for (tPlayer* player : g_aiTeamPlayerTable)
        if (player) player->AddEnergy(player->GetAttributeFactor(kStaminaAttribute) * g_aiTuning.energyRecovery);
}

std::int32_t ChooseBestPair(const CTeamAI* teamAI)
{
    const std::int32_t team = teamAI->GetTeamIndex();
    const GameTeamBlock& block = g_gameData.teams[GameSide(team)];
    const float w = PeriodWeightB();
    std::int32_t best = 0;
    float bestScore = 0.0f;
    for (std::int32_t pair = 0; pair < kDefencePairCount; ++pair) {
        float skill = 0.0f, energy = 0.0f;
        for (std::int32_t member = 0; member < 2; ++member) {
            // Pair p's two members sit at kLineSlotDefencePairs + 2p and + 2p + 1 in the game
            // data's line slots.
            const std::int32_t index = block.lineSlots[kLineSlotDefencePairs + 2 * pair + member];
            // An index of 20 or more becomes handle -1, and that member adds nothing to the pair's
            // sums.
            const tPlayer* player = PlayerOfHandle(index < kTeamPlayerCount ? team * kTeamPlayerCount + index : -1);
            if (!player) continue;
            skill += static_cast<float>(SixSkillAverage(player));
            energy += player->GetEnergy();
        }
        // With skill sum 160, energy sum 150 and w 0.25, the score is 0.6 + 0.1875 = 0.7875.
        const float score = skill * kPairScoreScale * (1.0f - w) + energy * kPairScoreScale * w;
        // Pair 0 is always taken first, even at a score of 0. The strict comparison keeps the
        // earlier of two equal scores.
        if (pair == 0 || score > bestScore) {
            best = pair;
            bestScore = score;
        }
    }
    return best;
}

bool CanAddToLine(std::int32_t team, std::int32_t count, std::int32_t handle, std::int32_t line)
{
    assert(team == 0 || team == 1);
    assert(line >= 0 && line < kLineCount && count <= kLineEntryCount);
    const tPlayer* player = PlayerOfHandle(handle);
    if (!player || player->GetLineState() == kLineStateLeaving) return false;
    // This rejects a handle already among the line's first count entries.
    for (std::int32_t i = 0; i < count; ++i)
        if (GetLineTable(team)[line][i] == handle) return false;
    // handle % 20 is the player's index within his team, looked up in the box of the team the
    // player reports.
    if (IsInPenaltyBox(player->GetTeam(), handle % kTeamPlayerCount)) return false;
    const std::int32_t status = GetPlayerStatusCode(handle);
    // Status 3 blocks the player only while his line state is non-zero.
    if (status == kStatusCodeAbsent || (status == kStatusCodeBoxed && player->GetLineState() != 0)) return false;
    return player->GetInjurySeverity() == 0;
}

std::int32_t CountLineSlotsFilled(std::int32_t team)
{
    assert(team == 0 || team == 1);
    std::int32_t filled = 0;
    for (std::int32_t line = 0; line < kFilledLines; ++line)
        for (std::int32_t i = 0; i < kLineSkaterCount; ++i)
            if (GetLineTable(team)[line][kFirstLineSkaterEntry + i] >= 0) ++filled;
    return filled;
}

bool CountAvailablePlayers(std::int32_t team)
{
    assert(team == 0 || team == 1);
    std::int32_t available = 0;
    for (std::int32_t index = 0; index < kTeamPlayerCount; ++index)
        if (GetPlayerStatusCode(team * kTeamPlayerCount + index) < kStatusCodeBoxed) ++available;
    // Fourteen available players answers true and thirteen answers false.
    return available >= kLeastAvailablePlayers;
}

std::int32_t FirstUnlistedLinePlayer(std::int32_t team, const std::int32_t (&pairs)[kListedPairCount][2])
{
    assert(team == 0 || team == 1);
    for (std::int32_t line = 0; line < kFilledLines; ++line) {
        // Every entry of the line is checked, not only its skaters, and negative entries are
        // skipped.
        for (const std::int32_t entry : GetLineTable(team)[line]) {
            if (entry < 0) continue;
            // Each entry is compared against both members of all 67 pairs.
            const bool listed = std::ranges::any_of(pairs, [entry](const std::int32_t (&pair)[2]) {
                return pair[0] == entry || pair[1] == entry;
            });
            if (!listed) return entry;
        }
    }
    return -1;
}
